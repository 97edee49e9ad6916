#pragma once
// The texture generators, one per asset. Each is deterministic: fixed seeds, no clock.
#include "picture.h"

// Wall and building materials, 512 x 512, tiling.
Surface make_brick();
Surface make_stone();
Surface make_concrete();
Surface make_plaster();
Surface make_wood_planks();
Surface make_wood_beam();
Surface make_metal();
Surface make_glass();
Surface make_roof_tiles();

// Ground materials, 1024 x 1024, tiling.
Surface make_grass();
Surface make_dirt();
Surface make_sand();
Surface make_rock();

// Interior faces of broken fragments, 512 x 512, tiling.
Surface make_broken_stone();
Surface make_broken_wood();

// Props: tree bark and foliage, 512 x 512, tiling.
Surface make_bark();
Surface make_leaves();

// Effect and interface sprites.
Picture make_smoke();
Picture make_fire();
// 512 x 512: 4 x 4 frames of a fireball from birth to cooling, for flipbook particles.
Picture make_fire_sheet();
Picture make_spark();
// 64 x 64: a faceted stone chip and a wood splinter, near white for the debris effects to tint.
Picture make_chip();
Picture make_splinter();
// 64 x 64: a glass shard, clear with bright edges and a glint band.
Picture make_shard();
Picture make_dust();
Picture make_crosshair();
Picture make_icon();
