#pragma once
// Smooth 2-D noise over world coordinates (not tiling: a terrain is one piece).
#include <cstdint>

// Gradient noise in about [-1, 1], one lattice cell per unit of (x, y).
float gradient(float x, float y, uint32_t seed);

// Fractal sum of `octaves` gradient octaves, each twice as fine; about [-1, 1].
float fbm(float x, float y, int octaves, uint32_t seed);

// Ridged fractal in [0, 1]: sharp crests, like eroded ridgelines.
float ridged(float x, float y, int octaves, uint32_t seed);
