#pragma once
// Strokes painted into fields, wrapping at the borders so painted textures still tile.
#include "picture.h"
#include "tools/common/rng.h"

// Soft-edged disc: the field keeps the larger of its value and `value` under the disc.
void stamp(Field& f, float x, float y, float radius, float value);

// A wandering, tapering crack of about `length` pixels, with occasional branches; depth 1 at
// its widest, kept as the maximum with what the field holds.
void draw_crack(Field& f, Rng& rng, float x, float y, float angle, float length, float width, int branches = 2);
