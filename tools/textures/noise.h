#pragma once
// Tileable noise. Coordinates are in tile units: (u, v) in [0, 1) spans the texture once, and
// every function here repeats with period 1 in both, so textures built from it wrap seamlessly.
#include <cstdint>

// Gradient noise in about [-1, 1] with `cx` x `cy` lattice cells per tile.
float gradient(float u, float v, int cx, int cy, uint32_t seed);

// Fractal sum of `octaves` gradient octaves, each twice as fine; about [-1, 1].
float fbm(float u, float v, int cells, int octaves, uint32_t seed, float gain = 0.5f);

// fbm with different cell counts along u and v: streaks, grain, brushing.
float fbm_xy(float u, float v, int cx, int cy, int octaves, uint32_t seed, float gain = 0.5f);

// Ridged fractal in [0, 1]: sharp crests where the noise crosses zero.
float ridged(float u, float v, int cells, int octaves, uint32_t seed);

// Nearest and second-nearest feature point of a jittered grid (Worley noise).
struct CellSample {
    float f1 = 0;        // distance to the nearest point, in cell units
    float f2 = 0;        // distance to the second nearest, in cell units
    uint32_t id = 0;     // hash of the nearest point's cell, stable across the wrap
    float px = 0;        // nearest point, in tile units (may lie outside [0, 1))
    float py = 0;
};
CellSample cells(float u, float v, int n, uint32_t seed, float jitter = 1.0f);
