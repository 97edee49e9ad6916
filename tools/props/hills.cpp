// The far ring: low hills and mountains standing beyond the terrain's edge, seen through the fog.
#include <algorithm>
#include <cmath>

#include "props.h"
#include "shape_builder.h"

using eng::vec2;
using eng::vec3;

namespace {

float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

eng::Mesh make_far_hills(const char* name, bool sharp, unsigned seed) {
    ShapeBuilder b(name);
    constexpr int kSegments = 256;
    constexpr int kRings = 18;
    std::vector<uint32_t> id(size_t(kSegments + 1) * kRings);
    for (int r = 0; r < kRings; ++r) {
        // Rings closer together near the terrain, where the ground is seen at a steeper angle.
        const float f = float(r) / float(kRings - 1);
        const float rad = 235 + 1015 * f * f;
        for (int s = 0; s <= kSegments; ++s) {
            const float th = 6.2831853f * float(s % kSegments) / float(kSegments);
            const vec2 dir(std::cos(th), std::sin(th));
            // Noise sampled on circles, so the ring closes without a seam.
            const vec3 q(dir.x * rad / 220, dir.y * rad / 220, 0.0f);
            float n = 0.55f * noise3(q, seed) + 0.3f * noise3(q * 2.3f, seed + 1) + 0.15f * noise3(q * 5.1f, seed + 2);
            if (sharp) n = 1 - 2 * std::fabs(n);  // crests where the noise crosses zero
            const float height = (sharp ? 130.0f : 95.0f) * (0.45f + 0.55f * n);
            // Starts under the terrain's edge and rises slowly beyond it: the hills stand far off.
            const float rise = smooth(280, 700, rad);
            const float y = -15 + 25 * smooth(235, 340, rad) + height * rise;
            const vec3 p(dir.x * rad, y, dir.y * rad);
            id[size_t(r) * (kSegments + 1) + size_t(s)] = b.vertex(p, vec2(p.x, p.z) / 40.0f);
        }
    }
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const uint32_t a = id[size_t(r) * (kSegments + 1) + size_t(s)], c = id[size_t(r) * (kSegments + 1) + size_t(s + 1)];
            const uint32_t bb = id[size_t(r + 1) * (kSegments + 1) + size_t(s)],
                           d = id[size_t(r + 1) * (kSegments + 1) + size_t(s + 1)];
            // A height field faces up: each triangle is turned away from a point straight below it.
            const vec3 below = b.position(a) - vec3(0, 1000, 0);
            b.triangle(a, bb, c, below);
            b.triangle(c, bb, d, below);
        }
    return b.finish();
}
