// Rocks, a broken wall and a fence: what lies about at the edges of a level.
#include <algorithm>
#include <cmath>
#include <string>

#include "props.h"
#include "shape_builder.h"
#include "tools/common/rng.h"

using eng::vec3;

eng::Mesh make_rock(int variant) {
    ShapeBuilder b("rock_" + std::to_string(variant));
    const vec3 shapes[] = {{1.3f, 0.75f, 1.0f}, {1.0f, 0.9f, 0.9f}, {1.6f, 0.55f, 1.1f}};
    const vec3 s = shapes[variant % 3];
    // Faceted: flat shaded, so the blob reads as broken stone, not as a pebble.
    b.blob({0, 0.35f * s.y, 0}, 0.75f, s, 0.38f, 100 + uint32_t(variant), 1, 0.6f, true);
    return b.finish();
}

eng::Mesh make_fence() {
    ShapeBuilder b("fence");
    Rng rng(5);
    for (float x : {0.0f, 3.0f}) b.box({x, 0.55f, 0}, {0.13f, 1.3f, 0.13f}, rng.range(-4, 4), 1.0f);
    for (float y : {0.45f, 0.95f}) b.box({1.5f, y + rng.range(-0.04f, 0.04f), 0.08f}, {3.2f, 0.12f, 0.04f}, rng.range(-1.5f, 1.5f), 1.0f);
    return b.finish();
}

eng::Mesh make_ruin() {
    ShapeBuilder b("ruin");
    Rng rng(17);
    constexpr int kColumns = 8;
    constexpr float kBlock = 0.55f, kCourse = 0.4f;
    // The wall stood 2.8 m tall; what is left falls off toward one end, with a gap bitten out.
    for (int c = 0; c < kColumns; ++c) {
        const float t = float(c) / float(kColumns - 1);
        float top = 2.8f * (1 - 0.75f * t) + rng.range(-0.5f, 0.3f);
        if (c == 3) top *= 0.45f;
        const int courses = std::max(1, int(top / kCourse));
        for (int k = 0; k < courses; ++k) {
            const float offset = (k % 2 ? 0.5f : 0.0f) * kBlock;
            const float x = float(c) * kBlock + offset + rng.range(-0.02f, 0.02f);
            const float w = kBlock * rng.range(0.92f, 0.98f);
            b.box({x, kCourse * (float(k) + 0.5f) - 0.05f, rng.range(-0.02f, 0.02f)}, {w, kCourse * 0.96f, 0.6f},
                  rng.range(-2, 2), 0.5f);
        }
    }
    // Fallen blocks at the foot of the wall.
    for (int i = 0; i < 5; ++i)
        b.box({rng.range(0.5f, 4.0f), 0.12f, rng.range(0.6f, 1.6f) * (i % 2 ? 1.0f : -1.0f)}, {kBlock, kCourse, 0.6f},
              rng.range(0, 90), 0.5f);
    return b.finish();
}
