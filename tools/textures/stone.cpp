// Cut stone blocks (ashlar): courses of uneven height, blocks of uneven width, chiselled
// edges, grain, veins, a few cracks and some moss in the joints.
#include <cmath>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "tools/common/rng.h"
#include "shapes.h"
#include "surfaces.h"

namespace {

// Fixes a random layout in pixels, then shades one pixel at a time. For each pixel, find_block
// tells which block it falls in, and the depth inside that block's outline decides how joint and
// face blend. Colour and height share this blend, so their edges line up. Positions wrap at kSize,
// which lets blocks run over the tile's edge. Cavity shading and relief come last, once every
// pixel has its height.
constexpr int kSize = 512;
constexpr float kJoint = 6.0f;

// In pixels once lay_courses returns. starts and widths run in parallel; starts begins at 0 and
// rises, which the search in find_block relies on.
struct Course {
    float y0, height, offset;
    std::vector<float> starts;   // block starts along the course, before the offset
    std::vector<float> widths;
};

std::vector<Course> lay_courses() {
    Rng rng(1234);
    std::vector<Course> courses(4);
    float total = 0;
    for (auto& c : courses) {
        c.height = rng.range(0.8f, 1.2f);
        total += c.height;
    }
    float y = 0;
    for (auto& c : courses) {
        c.height *= kSize / total;
        c.y0 = y;
        y += c.height;
        int blocks = 2 + rng.below(2);
        float sum = 0;
        for (int b = 0; b < blocks; ++b) {
            c.widths.push_back(rng.range(0.7f, 1.3f));
            sum += c.widths.back();
        }
        float x = 0;
        for (auto& w : c.widths) {
            w *= kSize / sum;
            c.starts.push_back(x);
            x += w;
        }
        c.offset = rng.range(0.0f, float(kSize));
    }
    return courses;
}

struct BlockHit {
    float lx, ly, w, h;
    uint32_t id;
};

// Needs at least one course. Offset and wrap come before the search: px 450 with offset 100 gives
// 550, then 38. Both searches stop at the last entry, so a value rounded up to kSize still finds a
// block.
BlockHit find_block(const std::vector<Course>& courses, float px, float py) {
    py -= std::floor(py / kSize) * kSize;
    size_t r = 0;
    while (r + 1 < courses.size() && py >= courses[r + 1].y0) ++r;
    const Course& c = courses[r];
    float sx = px + c.offset;
    sx -= std::floor(sx / kSize) * kSize;
    size_t b = 0;
    while (b + 1 < c.starts.size() && sx >= c.starts[b + 1]) ++b;
    return {sx - c.starts[b], py - c.y0, c.widths[b], c.height, hash2(int(r), int(b), 909)};
}

}  // namespace

Surface make_stone() {
    Surface s(kSize, 7.0f);
    const auto courses = lay_courses();

    // Cracks start at a block edge and run inward.
    Field crack(kSize, kSize);
    Rng rng(4321);
    for (size_t r = 0; r < courses.size(); ++r) {
        const Course& c = courses[r];
        for (size_t b = 0; b < c.starts.size(); ++b) {
            if (!rng.chance(0.5f)) continue;
            // Undoes the shift that find_block adds, so x0 can be negative: start 0 with offset
            // 300 gives -300.
            float x0 = c.starts[b] - c.offset, y0 = c.y0;
            bool from_top = rng.chance(0.5f);
            float sx = x0 + rng.range(0.2f, 0.8f) * c.widths[b];
            float sy = from_top ? y0 + 4 : y0 + c.height - 4;
            float heading = from_top ? 1.5708f : -1.5708f;
            draw_crack(crack, rng, sx, sy, heading + rng.range(-0.6f, 0.6f), rng.range(40.0f, 110.0f), 2.6f, 1);
        }
    }

    static const Rgb palette[] = {hex(0x9d978b), hex(0x8e8a82), hex(0xa59d8c), hex(0x85817a), hex(0x9a9384)};
    const Rgb joint_colour = hex(0x6d675e), moss = hex(0x56612f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float px = float(x) + 0.5f + 2.0f * fbm(u, v, 10, 3, 61);
            float py = float(y) + 0.5f + 2.0f * fbm(u, v, 10, 3, 62);
            BlockHit hit = find_block(courses, px, py);
            // Each block gives up half the joint: at mid height, lx = 3 gives d = 0 and lx = 0
            // gives -3.
            float d = rounded_rect_inside(hit.lx - hit.w / 2, hit.ly - hit.h / 2, hit.w / 2 - kJoint / 2,
                                          hit.h / 2 - kJoint / 2, 8.0f);
            float chip = std::max(0.0f, fbm(u, v, 24, 4, 63) + 0.15f) * 8.0f;
            // Chipping is full at the edge and gone 12 pixels in: a chip of 2 takes d from 0 to
            // -2, and from 6 to 5.
            d -= chip * (1.0f - smoothstep(0.0f, 12.0f, d));

            // Reseeding from the id repeats the same draws for each pixel of a block; a draw that
            // depended on x or y would break its uniform look.
            Rng look(hit.id);
            Rgb base = palette[look.below(5)] * look.range(0.9f, 1.08f);
            float tilt_x = look.range(-0.08f, 0.08f), tilt_y = look.range(-0.08f, 0.08f);
            float grain = fbm(u, v, 16, 5, 64);
            float bands = std::sin(v * kSize / 5.0f + 5.0f * fbm(u, v, 4, 3, 65));
            float vein = smoothstep(0.9f, 0.97f, ridged(u, v, 5, 4, 66));
            float blotch = fbm(u, v, 8, 4, 73);
            Rgb face = base * (1.0f + 0.2f * grain + 0.04f * bands + 0.08f * blotch) * (1.0f - 0.25f * vein);
            // Grime gathers toward the joints.
            face = face * (0.82f + 0.18f * smoothstep(0.0f, 18.0f, d));
            face = mix(face, hex(0x6f7256), 0.3f * smoothstep(0.35f, 0.8f, fbm(u, v, 10, 4, 74)));
            face = face * (0.9f + 0.16f * hash_unit(x, y, 67)) * (1.0f + 0.1f * fbm(u, v, 64, 2, 75));
            float cr = crack.at(x, y);
            face = face * (1.0f - 0.6f * cr);
            float face_h = 0.4f + 0.42f * smoothstep(-1.0f, 11.0f, d) + 0.07f * grain +
                           tilt_x * (hit.lx / hit.w - 0.5f) + tilt_y * (hit.ly / hit.h - 0.5f) +
                           0.08f * ridged(u, v, 32, 3, 68) + 0.03f * fbm(u, v, 96, 2, 76) - 0.3f * cr;

            float mossy = smoothstep(0.15f, 0.6f, fbm(u, v, 6, 3, 69));
            Rgb joint = mix(joint_colour, moss, 0.55f * mossy) * (0.85f + 0.25f * hash_unit(x, y, 70));
            float joint_h = 0.12f + 0.1f * fbm(u, v, 64, 2, 71);

            // Blends over 1.6 pixels to soften the outline: d = 0 is half joint, half face.
            float cover = smoothstep(-0.8f, 0.8f, d);
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = mix(joint, face, cover) * (0.93f + 0.09f * fbm(u, v, 3, 4, 72));
            s.height.v[i] = lerp(joint_h, face_h, cover);
        }
    }
    shade_cavities(s, 6, 0.5f);
    bake_relief(s, 0.3f);
    return s;
}
