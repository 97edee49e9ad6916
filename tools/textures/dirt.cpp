// Bare earth: moist and dry patches, crumbly clods, pebbles and gravel, and a few roots.
#include <cmath>

#include "draw.h"
#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

namespace {

// A jittered-grid pebble layer: dome height 0..1 where a pebble lies, and its colour.
struct Pebble {
    float dome = 0;
    // Opacity of the pebble, softer at the outline than the dome. Zero means no pebble here, and
    // the caller skips it.
    float cover = 0;
    Rgb colour;
};

// Looks up the one cell around the point and reads the pebble's traits from different bits of its
// id, so all its pixels agree. Radii are in cell widths, keep_one_in must not be zero, and seed +
// 1 and seed + 2 are used up as well.
Pebble pebble_layer(float u, float v, int cells_per_tile, uint32_t seed, int keep_one_in, float min_r, float max_r) {
    static const Rgb stones[] = {hex(0x7d746a), hex(0x665f57), hex(0x8a7d69), hex(0x5e5248), hex(0x8f8577)};
    CellSample c = cells(u, v, cells_per_tile, seed, 0.8f);
    Pebble p;
    if (c.id % uint32_t(keep_one_in) != 0) return p;
    float r = lerp(min_r, max_r, float((c.id >> 8) & 255) / 255.0f);
    // Stretch each pebble a little along its own direction.
    float a = float((c.id >> 16) & 255) / 255.0f * 3.1416f;
    float dx = (u - c.px) * float(cells_per_tile), dy = (v - c.py) * float(cells_per_tile);
    // The factors 0.8 and 1.25 multiply to 1, so the pebble becomes 1.25 r long and 0.8 r wide
    // without changing its area.
    float ax = dx * std::cos(a) + dy * std::sin(a), ay = -dx * std::sin(a) + dy * std::cos(a);
    // Knobbly outlines: the radius wanders with noise around each pebble.
    float d = std::hypot(ax * 0.8f, ay * 1.25f) / (r * (1.0f + 0.22f * fbm(u, v, cells_per_tile * 2, 2, seed + 1)));
    if (d >= 1.05f) return p;
    p.cover = smoothstep(1.05f, 0.9f, d);
    // Between 1 and 1.05 the soft outline still has cover but the root's argument is negative; the
    // max keeps it from becoming NaN.
    p.dome = std::sqrt(std::max(0.0f, 1.0f - d * d));
    p.colour = stones[(c.id >> 24) % 5] * (0.85f + 0.3f * float((c.id >> 4) & 15) / 15.0f) *
               (0.9f + 0.2f * fbm(u, v, cells_per_tile * 4, 2, seed + 2));
    return p;
}

}  // namespace

Surface make_dirt() {
    constexpr int kSize = 1024;
    Surface s(kSize, 4.0f);
    Field roots(kSize, kSize);
    Rng rng(8080);
    // Roots are stroked into their own field first, because the pixel loop below reads it. Each
    // may fork, but its forks may not.
    for (int i = 0; i < 28; ++i) {
        draw_crack(roots, rng, rng.range(0.0f, kSize), rng.range(0.0f, kSize), rng.range(0.0f, 6.28f),
                   rng.range(25.0f, 70.0f), 1.8f, 1);
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float moist = smoothstep(-0.1f, 0.5f, fbm(u, v, 3, 5, 801));
            Rgb c = mix(hex(0x7a5c3d), hex(0x56412c), moist) * (0.9f + 0.15f * fbm(u, v, 24, 4, 802));
            float clod = ridged(u, v, 16, 4, 803);
            c = c * (0.88f + 0.22f * clod) * (0.9f + 0.2f * hash_unit(x, y, 804));
            // Crumbs: a fine layer of soil granules, each a little lighter or darker.
            CellSample crumb = cells(u, v, 260, 809);
            float crumb_tone = float((crumb.id >> 8) & 255) / 255.0f - 0.5f;
            // Falls from 1 at the granule's centre to 0 at 0.55, leaving the gaps between granules
            // darker.
            float crumb_dome = std::max(0.0f, 1.0f - crumb.f1 / 0.55f);
            c = c * (1.0f + 0.25f * crumb_tone * crumb_dome) * (0.9f + 0.15f * crumb_dome);
            float h = 0.25f + 0.18f * clod + 0.06f * fbm(u, v, 64, 3, 805) + 0.04f * hash_unit(x, y, 806) +
                      0.06f * crumb_dome;

            float root = roots.at(x, y);
            c = mix(c, hex(0x3b2b1d), 0.8f * root);
            h += 0.15f * root;

            // The fine layer goes first, so the larger pebbles are compared with a height that
            // already includes the gravel.
            for (const Pebble& p : {pebble_layer(u, v, 130, 807, 6, 0.25f, 0.4f),
                                    pebble_layer(u, v, 40, 808, 6, 0.2f, 0.42f)}) {
                if (p.cover <= 0) continue;
                float ph = 0.4f + 0.5f * p.dome;
                // A pebble lower than the ground is buried: a dome of 0.1 gives 0.45, which stays
                // hidden where the soil stands at 0.5.
                if (ph < h) continue;
                // Near the outline the dome is almost flat, so the mix leans to the darkened soil
                // and draws a contact shadow around the stone.
                c = mix(c * 0.7f, p.colour * (0.85f + 0.2f * p.dome), p.cover * smoothstep(0.0f, 0.35f, p.dome));
                h = lerp(h, ph, p.cover);
            }
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.5f);
    bake_relief(s, 0.25f);
    return s;
}
