// Red brick in running bond: courses with mortar joints, every brick its own colour, chipped
// arrises, pits and a faint weathering over the whole wall.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "shapes.h"
#include "surfaces.h"

namespace {

constexpr int kSize = 512;
// The count must stay even: the half-brick shift alternates with the course number, and an odd
// count would put two courses of the same parity together where the tile wraps.
constexpr int kCourses = 8;
constexpr int kPerCourse = 4;
constexpr float kBrickW = float(kSize) / kPerCourse;
constexpr float kBrickH = float(kSize) / kCourses;
// Full width of the gap in pixels. Each brick gives up half of it on every side, so a 128 by 64
// cell holds a brick of 121 by 57.
constexpr float kJoint = 7.0f;

struct BrickLook {
    Rgb colour;
    float burnt_end;   // darkening at one end, 0 for most bricks
    bool burnt_left;
};

// Everything is drawn from a generator seeded with the brick's id, so the separate calls made for
// each pixel of one brick agree on its look. An extra draw placed early changes every later
// choice.
BrickLook brick_look(uint32_t id) {
    Rng rng(id);
    static const Rgb palette[] = {hex(0x96472f), hex(0xa35335), hex(0x84402c), hex(0xab5f3a), hex(0x8c4a35),
                                  hex(0x7a3c2b), hex(0x9a5a3e)};
    BrickLook look;
    look.colour = palette[rng.below(7)];
    if (rng.chance(0.08f)) look.colour = hex(0x68392c);   // over-fired
    // Tested after the over-fired case, so this colour wins when both chances hit.
    if (rng.chance(0.07f)) look.colour = hex(0xbd7a4d);   // under-fired
    look.colour = look.colour * rng.range(0.88f, 1.1f);
    look.burnt_end = rng.chance(0.3f) ? rng.range(0.15f, 0.35f) : 0.0f;
    look.burnt_left = rng.chance(0.5f);
    return look;
}

}  // namespace

Surface make_brick() {
    Surface s(kSize, 5.0f);
    const Rgb mortar = hex(0xa19c90);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Hand-laid joints wander a little.
            float px = float(x) + 0.5f + 1.4f * fbm(u, v, 12, 3, 11);
            float py = float(y) + 0.5f + 1.4f * fbm(u, v, 12, 3, 12);
            // The wander can push py just below zero, and a plain cast would round that up to row
            // 0. With floor it becomes row -1, and ly still measures from that row's own top edge.
            int row = int(std::floor(py / kBrickH));
            float ly = py - float(row) * kBrickH;
            // Row -1 becomes 7 and row 8 becomes 0, so a brick cut by the tile's top edge has the
            // same id at the bottom.
            int wrow = ((row % kCourses) + kCourses) % kCourses;
            float shift = float(wrow % 2) * kBrickW * 0.5f + (hash_unit(wrow, 0, 5) - 0.5f) * 12.0f;
            float sx = px + shift;
            // Brought back into one tile width, so 530 becomes 18 and falls in column 0. A brick
            // that crosses the side border therefore keeps one id.
            sx -= std::floor(sx / kSize) * kSize;
            int col = int(sx / kBrickW);
            float lx = sx - float(col) * kBrickW;
            uint32_t id = hash2(col, wrow, 77);

            float d = rounded_rect_inside(lx - kBrickW / 2, ly - kBrickH / 2, kBrickW / 2 - kJoint / 2,
                                          kBrickH / 2 - kJoint / 2, 3.0f);
            // Chipped arrises: the joint eats into the brick where the noise says so.
            float chip = std::max(0.0f, fbm(u, v, 40, 3, 13) + 0.1f) * 5.0f;
            // The bite is full at the outline and fades out 7 pixels inside, so noise can't open
            // holes in the middle of a face.
            d -= chip * (1.0f - smoothstep(0.0f, 7.0f, d));

            BrickLook look = brick_look(id);
            float mottle = fbm(u, v, 20, 4, 21);
            Rgb face = look.colour * (1.0f + 0.13f * mottle);
            float along = look.burnt_left ? lx / kBrickW : 1.0f - lx / kBrickW;
            face = face * (1.0f - look.burnt_end * smoothstep(0.5f, 1.0f, along));
            CellSample pit = cells(u, v, 150, 31);
            // With its limits reversed, smoothstep gives 1 up to 0.08 from the pit's centre and 0
            // beyond 0.22.
            float pit_depth = (hash2(int(pit.id), 1, 3) % 5 == 0) ? smoothstep(0.22f, 0.08f, pit.f1) : 0.0f;
            CellSample grit = cells(u, v, 110, 32);
            float light_grit = (grit.id % 4 == 0) ? smoothstep(0.16f, 0.06f, grit.f1) : 0.0f;
            face = mix(face, face * 1.35f + Rgb{0.05f, 0.04f, 0.03f}, light_grit * 0.6f);
            face = face * (1.0f - 0.35f * pit_depth);
            face = face * (0.97f + 0.06f * hash_unit(x, y, 33));
            float face_h = 0.55f + 0.35f * smoothstep(-0.5f, 5.0f, d) + 0.05f * fbm(u, v, 48, 3, 34) -
                           0.12f * pit_depth;

            float sand = fbm(u, v, 80, 2, 41);
            Rgb joint = mortar * (0.86f + 0.16f * sand + 0.06f * hash_unit(x, y, 42));
            float joint_h = 0.16f + 0.07f * sand + 0.04f * hash_unit(x, y, 43);

            // Colour and height blend by the same cover, which keeps the painted edge on top of
            // the step in the relief.
            float cover = smoothstep(-0.8f, 0.8f, d);
            Rgb c = mix(joint, face, cover);
            // Weathering over the whole wall, plus faint rain streaks.
            c = c * (0.92f + 0.1f * fbm(u, v, 3, 4, 51));
            c = c * (1.0f - 0.07f * smoothstep(0.0f, 0.6f, fbm_xy(u, v, 24, 2, 3, 52)));
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = lerp(joint_h, face_h, cover);
        }
    }
    shade_cavities(s, 4, 0.45f);
    bake_relief(s, 0.25f);
    return s;
}
