#pragma once
// The generators of the world's props. Each is deterministic: fixed seeds, no clock. Meshes
// stand on y = 0 at their origin (fences and ruins run from x = 0 along +x).
#include "engine/data/mesh.h"

// Plants: slot 0 bark, slot 1 leaves (bushes have leaves only, dead trees bark only).
eng::Mesh make_tree_broadleaf();
eng::Mesh make_tree_pine();
eng::Mesh make_tree_dead();
eng::Mesh make_bush();
eng::Mesh make_shrub_dry();

// Stone and wood: one slot each.
eng::Mesh make_rock(int variant);
eng::Mesh make_fence();
eng::Mesh make_ruin();

// The far ring of hills around a level, centred on the origin, no collider; `sharp` gives ridges.
eng::Mesh make_far_hills(const char* name, bool sharp, unsigned seed);
