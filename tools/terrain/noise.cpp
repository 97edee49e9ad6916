/*
 * Computes repeatable noise from hashed lattice corners. A single octave blends the four corners
 * around a point; the two fractal sums add octaves at doubled frequency and halved weight, then
 * divide by the total weight so the range does not grow with the octave count.
 */
#include "noise.h"

#include <cmath>

#include "tools/common/rng.h"

namespace {

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Turns the hash into an angle and takes the dot product of that unit direction with the offset
// from the corner.
float corner(int ix, int iy, float dx, float dy, uint32_t seed) {
    float a = hash_unit(ix, iy, seed) * 6.28318531f;
    return std::cos(a) * dx + std::sin(a) * dy;
}

}  // namespace

float gradient(float x, float y, uint32_t seed) {
    // Floor, not truncation, keeps cells even below zero: -0.25 lies in cell -1 at 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    float sx = fade(tx), sy = fade(ty);
    float a = corner(ix, iy, tx, ty, seed), b = corner(ix + 1, iy, tx - 1, ty, seed);
    float c = corner(ix, iy + 1, tx, ty - 1, seed), d = corner(ix + 1, iy + 1, tx - 1, ty - 1, seed);
    float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return (top + (bottom - top) * sy) * 1.41f;
}

float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0, f = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * gradient(x * f, y * f, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= 0.5f;
        f *= 2.0f;
    }
    return sum / norm;
}

float ridged(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0, f = 1;
    for (int o = 0; o < octaves; ++o) {
        // Peaks at 1 where the gradient noise crosses zero, which makes the sharp crest lines.
        float r = 1.0f - std::fabs(gradient(x * f, y * f, seed + uint32_t(o) * 104729u));
        sum += amp * r * r;
        norm += amp;
        amp *= 0.5f;
        f *= 2.0f;
    }
    return sum / norm;
}
