// Clay roof tiles: staggered courses running across the texture, up the slope toward the image
// top. Each tile is gently arched across its width, thickens toward its lower edge, and casts
// a dark line onto the course below; colours vary per tile, with grime and lichen near the eaves
// of each course.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "shapes.h"
#include "surfaces.h"

namespace {

constexpr int kSize = 512;
constexpr int kCourses = 5;
constexpr int kPerCourse = 4;
constexpr float kTileW = float(kSize) / kPerCourse;
constexpr float kTileH = float(kSize) / kCourses;
constexpr float kGap = 3.0f;  // pixels between neighbouring tiles of a course

Rgb tile_colour(uint32_t id) {
    Rng rng(id);
    static const Rgb palette[] = {hex(0xa8532f), hex(0x9c4a2a), hex(0xb5603a), hex(0x8f4428), hex(0xa04f34),
                                  hex(0xb86a42)};
    Rgb c = palette[rng.below(6)];
    if (rng.chance(0.1f)) c = hex(0x6f3a2a);  // an old replacement, darker
    return c * rng.range(0.9f, 1.08f);
}

}  // namespace

Surface make_roof_tiles() {
    Surface s(kSize, 6.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Image rows grow downward, that is down the slope: a course's lower edge is at the
            // bottom of its band and overlaps the top of the next band.
            const float px = float(x) + 0.5f + 1.2f * fbm(u, v, 10, 3, 61);
            const float py = float(y) + 0.5f + 1.0f * fbm(u, v, 10, 3, 62);
            const int row = int(std::floor(py / kTileH));
            const int wrow = ((row % kCourses) + kCourses) % kCourses;
            const float ly = py - float(row) * kTileH;  // 0 at the top of the band, kTileH at the lower edge
            float sx = px + float(wrow % 2) * kTileW * 0.5f;
            sx -= std::floor(sx / kSize) * kSize;
            const int col = int(sx / kTileW);
            const float lx = sx - float(col) * kTileW;
            const uint32_t id = hash2(col, wrow, 91);

            // The lower edge is rounded at the corners; the gap between tiles is a dark slot.
            const float across = (lx - kTileW / 2) / (kTileW / 2 - kGap / 2);  // -1 .. 1 over the tile
            // The tile runs on up under the course above; only its lower corners show.
            const float edge = rounded_rect_inside(lx - kTileW / 2, ly, kTileW / 2 - kGap / 2, kTileH - 1.5f, 16.0f);
            const float cover = smoothstep(-0.7f, 0.7f, edge);
            const float arch = std::sqrt(std::max(0.0f, 1.0f - across * across));
            const float thick = ly / kTileH;  // a tile lies on the one below, so it rises toward its edge
            // The course above overhangs the top of this band: its shadow fades down from there.
            const float shadow = 1.0f - 0.6f * (1.0f - smoothstep(0.0f, 22.0f, ly));

            const float mottle = fbm(u, v, 24, 4, 63);
            Rgb face = tile_colour(id) * (1.0f + 0.12f * mottle);
            face = face * (0.9f + 0.16f * arch);  // crown catches more light than the flanks
            // Grime and lichen gather toward each tile's lower edge and in the slots.
            const float wet = smoothstep(0.55f, 1.0f, thick) * smoothstep(-0.1f, 0.6f, fbm(u, v, 16, 3, 64));
            face = mix(face, face * 0.72f, 0.5f * wet);
            const CellSample lichen = cells(u, v, 40, 65);
            const float spot = (lichen.id % 11 == 0) ? smoothstep(0.3f, 0.05f, lichen.f1) * thick : 0.0f;
            face = mix(face, hex(0x8c8c62), 0.4f * spot);
            const CellSample grit = cells(u, v, 140, 66);
            face = face * (1.0f - 0.12f * ((grit.id % 3 == 0) ? smoothstep(0.2f, 0.05f, grit.f1) : 0.0f));
            face = face * (0.97f + 0.06f * hash_unit(x, y, 67));
            // The thick lower lip catches the light.
            face = face * (1.0f + 0.12f * smoothstep(0.8f, 0.97f, thick));
            face = face * shadow;

            const Rgb slot = hex(0x2a1c16);
            Rgb c = mix(slot, face, cover);
            c = c * (0.93f + 0.09f * fbm(u, v, 3, 4, 68));
            const size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = lerp(0.05f, 0.35f + 0.35f * thick + 0.2f * arch + 0.04f * fbm(u, v, 48, 3, 69), cover);
        }
    }
    shade_cavities(s, 4, 0.4f);
    bake_relief(s, 0.25f);
    return s;
}
