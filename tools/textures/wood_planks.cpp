// Floor-style planks: boards of uneven length with staggered end joints, flat-sawn grain with
// cathedral arches, knots, nail heads, bevelled edges and dark seams.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"
#include "wood_grain.h"

namespace {

// Splits the tile into rows of boards and shades each pixel in its own board's coordinates.
// find_board works out the board afresh for each pixel from hashes of the row, so no layout is
// stored. The board's id then seeds the draws for tint, grain and knot, which keeps them constant
// across the board. Grain, knot, nails and seams build up one colour and height, and cavity
// shading follows once the tile is full.
constexpr int kSize = 512;
constexpr int kPlanks = 8;
constexpr float kPlankW = float(kSize) / kPlanks;
constexpr float kGap = 3.0f;

// lx runs from the board's own start and ly from the top of its row, both in pixels, so lx carries
// on unbroken where a board crosses the tile's edge.
struct Board {
    float lx, ly, length;
    uint32_t id;
};

// Boards start at j0 and the row wraps round from there. With j0 = 100 and j1 = 300, x = 50 gives
// -49.5, then 462.5, so it is 162.5 pixels into the second board, which is 212 long.
Board find_board(int x, int y) {
    int row = y / int(kPlankW);
    Rng rng(hash2(row, 0, 555));
    int count = 1 + rng.below(2);
    float j0 = rng.range(0.0f, kSize);
    // This range leaves both boards at least 200 pixels long.
    float j1 = rng.range(200.0f, 312.0f);
    float sx = float(x) + 0.5f - j0;
    sx -= std::floor(sx / kSize) * kSize;
    float ly = float(y % int(kPlankW)) + 0.5f;
    if (count == 1) return {sx, ly, float(kSize), hash2(row, 0, 556)};
    if (sx < j1) return {sx, ly, j1, hash2(row, 0, 556)};
    return {sx - j1, ly, float(kSize) - j1, hash2(row, 1, 556)};
}

}  // namespace

Surface make_wood_planks() {
    Surface s(kSize, 4.0f);
    static const Rgb tints[] = {hex(0xa5733f), hex(0x936536), hex(0xb3814b), hex(0x9a6d3d), hex(0x845a32),
                                hex(0xa97a47)};
    const Rgb gap = hex(0x21160d), knot_colour = hex(0x5b391f), nail = hex(0x34322f), rust = hex(0x6d4a2e);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            Board b = find_board(x, y);
            Rng look(b.id);
            Rgb tint = tints[look.below(6)] * look.range(0.9f, 1.08f);
            float pith_depth = look.range(8.0f, 40.0f), pith_side = look.range(-40.0f, 100.0f);
            float spacing = look.range(4.5f, 8.0f), taper = look.range(-0.05f, 0.05f);
            uint32_t seed = b.id & 0xFFFFu;
            float bu = b.lx / kSize, bv = b.ly / kSize;

            // Distance to a pith line under or beside the board: depth 30 and side 0 at ly = 40
            // give 50, or ring 10 at a spacing of 5. The taper shifts rings along the board, which
            // draws the arches.
            float r = std::sqrt(pith_depth * pith_depth + (b.ly - pith_side) * (b.ly - pith_side)) + taper * b.lx +
                      8.0f * gradient(bu, bv, 6, 3, seed);
            float knot = 0, knot_rim = 0;
            // Knot draws are conditional, so they come last; a draw placed after them would change
            // with the knot's presence.
            if (look.chance(0.55f) && b.length > 80) {
                // The margins keep even the largest knot, about 13 pixels long each way, clear of
                // the board's edges.
                float kx = look.range(30.0f, b.length - 30.0f), ky = look.range(16.0f, kPlankW - 16.0f);
                float kr = look.range(3.5f, 7.0f);
                float dk = std::hypot((b.lx - kx) / 1.7f, b.ly - ky);
                r += 2.5f * kr * std::exp(-dk * dk / (8.0f * kr * kr));
                knot = smoothstep(kr + 0.8f, kr - 0.8f, dk);
                knot_rim = knot * smoothstep(kr * 0.6f, kr, dk);
                if (knot > 0) r = dk * 3.0f;
            }
            float lw = latewood(r / spacing);
            float fibre = fbm_xy(bu, bv, 3, 120, 3, seed + 1);

            Rgb c = tint * (1.0f - 0.32f * lw) * (1.0f + 0.09f * fibre);
            c = mix(c, knot_colour * (1.0f - 0.4f * knot_rim), knot * 0.85f);
            float end = std::min(b.lx, b.length - b.lx);
            c = c * (1.0f - 0.18f * std::exp(-end / 6.0f));
            c = c * (0.93f + 0.1f * fbm(u, v, 4, 4, 301));

            // Positive on the board, negative in a seam. Long sides lose 1.5 pixels each, ends
            // only 0.8, so end joints are narrower.
            float edge = std::min({b.ly - kGap / 2, kPlankW - kGap / 2 - b.ly, end - 0.8f});
            float cup = 1.0f - std::pow((b.ly - kPlankW / 2) / (kPlankW / 2), 2.0f);
            float h = 0.35f + 0.45f * smoothstep(-0.5f, 2.5f, edge) + 0.05f * cup + 0.05f * lw + 0.03f * fibre -
                      0.06f * knot;

            // Two nails at each board end.
            for (float nx : {9.0f, b.length - 9.0f}) {
                for (float ny : {17.0f, kPlankW - 17.0f}) {
                    float dn = std::hypot(b.lx - nx, b.ly - ny);
                    // Taking head away confines the rust to a ring around the nail.
                    float head = smoothstep(2.6f, 1.8f, dn), halo = smoothstep(4.5f, 2.0f, dn) - head;
                    c = mix(c, rust, 0.35f * halo);
                    c = mix(c, nail * (1.0f + 0.5f * (b.ly - ny) / 3.0f), head);
                    h -= 0.04f * head;
                }
            }
            // Fully seam at -0.6 and fully board at 0.6: ly = 0.5 gives an edge of -1, which is
            // all gap.
            float open = smoothstep(0.6f, -0.6f, edge);
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = mix(c, gap, open);
            s.height.v[i] = lerp(h, 0.05f, open);
        }
    }
    shade_cavities(s, 3, 0.35f);
    return s;
}
