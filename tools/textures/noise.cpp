/*
 * Computes repeatable noise from hashed lattice cells, with no state beyond a constant gradient
 * table. The fractal sums stack octaves of the gradient noise, while the cell noise searches
 * jittered points directly. Both hash wrapped cell numbers, which is what makes opposite tile
 * edges meet. Cell and octave counts must be at least 1, because they end up as divisors.
 */
#include "noise.h"

#include <array>
#include <cmath>

#include "tools/common/rng.h"

namespace {

// C++ remainders keep the sign of the dividend, so -1 % 8 is -1 and needs 8 added to give 7.
int wrap(int i, int n) {
    int r = i % n;
    return r < 0 ? r + n : r;
}

// Slope and curvature are both zero at 0 and 1, so neighbouring cells join without visible
// creases.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// 256 unit gradients, evenly spread, computed once.
const std::array<float, 512>& gradient_table() {
    // Initialisation of a local static is thread-safe, which matters because textures are built on
    // several threads.
    static const std::array<float, 512> table = [] {
        std::array<float, 512> t{};
        for (int i = 0; i < 256; ++i) {
            float a = float(i) * (6.28318531f / 256.0f);
            t[2 * i] = std::cos(a);
            t[2 * i + 1] = std::sin(a);
        }
        return t;
    }();
    return table;
}

}  // namespace

float gradient(float u, float v, int cx, int cy, uint32_t seed) {
    const auto& g = gradient_table();
    float x = u * float(cx), y = v * float(cy);
    // Floor, not truncation, keeps the fraction in range below zero: -0.3 gives cell -1 and
    // fraction 0.7.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    auto corner = [&](int dx, int dy) {
        uint32_t h = hash2(wrap(ix + dx, cx), wrap(iy + dy, cy), seed) & 255u;
        return g[2 * h] * (tx - float(dx)) + g[2 * h + 1] * (ty - float(dy));
    };
    float sx = fade(tx), sy = fade(ty);
    float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    // Unit gradients peak near 0.707 at a cell's centre, so 1.41 stretches the result to about 1.
    return (a + (b - a) * sy) * 1.41f;
}

float fbm_xy(float u, float v, int cx, int cy, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Doubling whole cell counts (6, 12, 24) keeps every octave tileable, and the shifted seed
        // keeps octaves from lining up.
        sum += amp * gradient(u, v, cx << o, cy << o, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= gain;
    }
    return sum / norm;
}

float fbm(float u, float v, int n, int octaves, uint32_t seed, float gain) {
    return fbm_xy(u, v, n, n, octaves, seed, gain);
}

float ridged(float u, float v, int n, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float r = 1.0f - std::fabs(gradient(u, v, n << o, n << o, seed + uint32_t(o) * 104729u));
        sum += amp * r * r;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

CellSample cells(float u, float v, int n, uint32_t seed, float jitter) {
    float x = u * float(n), y = v * float(n);
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    CellSample s;
    s.f1 = s.f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            // The hash uses the wrapped cell but the position below the unwrapped one, so
            // distances stay right across the border.
            uint32_t h = hash2(wrap(cx, n), wrap(cy, n), seed);
            float ox = 0.5f + jitter * (float(h & 0xFFFF) / 65535.0f - 0.5f);
            float oy = 0.5f + jitter * (float(h >> 16) / 65535.0f - 0.5f);
            float qx = float(cx) + ox, qy = float(cy) + oy;
            float d = std::hypot(qx - x, qy - y);
            if (d < s.f1) {
                // The former nearest point becomes the second nearest, so it must be saved before
                // f1 is overwritten.
                s.f2 = s.f1;
                s.f1 = d;
                s.id = h;
                s.px = qx / float(n);
                s.py = qy / float(n);
            } else if (d < s.f2) {
                s.f2 = d;
            }
        }
    }
    return s;
}
