// Foliage seen from outside a crown: overlapping pointed leaves in layers, lit ones on top,
// dark gaps between clumps. Mid green; the dry shrubs tint it toward straw.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

namespace {

// One leaf: a pointed oval along `angle`, painted where it stands above what is there.
void leaf(Surface& s, float x, float y, float len, float angle, Rgb colour, float top) {
    const float ca = std::cos(angle), sa = std::sin(angle);
    const int r = int(len) + 2;
    for (int py = int(y) - r; py <= int(y) + r; ++py) {
        for (int px = int(x) - r; px <= int(x) + r; ++px) {
            const float dx = float(px) + 0.5f - x, dy = float(py) + 0.5f - y;
            const float a = (dx * ca + dy * sa) / len, b = (-dx * sa + dy * ca) / len;
            // Widest a third of the way along, pointed at the tip.
            const float half = 0.32f * std::sqrt(std::max(0.0f, 1 - a * a)) * (1 - 0.35f * a);
            const float cover = clamp01((half - std::fabs(b)) * len + 0.5f);
            if (cover <= 0 || std::fabs(a) > 1) continue;
            const size_t i = s.albedo.index(px, py);
            const float h = top + 0.15f * (1 - std::fabs(b) / std::max(half, 1e-3f));
            if (h <= s.height.v[i]) continue;
            // The midrib, and a little light across the blade.
            const float rib = std::fabs(b) < 0.03f ? 0.85f : 1.0f;
            s.albedo.rgb[i] = mix(s.albedo.rgb[i], colour * rib * (0.9f + 0.25f * b / std::max(half, 1e-3f)), cover);
            s.height.v[i] = h;
        }
    }
}

}  // namespace

Surface make_leaves() {
    constexpr int kSize = 512;
    Surface s(kSize, 4.0f);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = hex(0x16230c) * (0.8f + 0.4f * hash_unit(x, y, 951));
            s.height.v[i] = 0;
        }
    static const Rgb greens[] = {hex(0x3f6b22), hex(0x4f7d2a), hex(0x5d8a30), hex(0x36601d), hex(0x6b9436)};
    Rng rng(952);
    // Back to front: each layer is higher and lighter, as the outer leaves catch more sky.
    for (int layer = 0; layer < 4; ++layer) {
        for (int n = 0; n < 2600; ++n) {
            const float x = rng.range(0.0f, kSize), y = rng.range(0.0f, kSize);
            const float clump = fbm(x / kSize, y / kSize, 6, 3, 953 + uint32_t(layer));
            if (clump < -0.25f + 0.1f * float(layer)) continue;
            const Rgb c = greens[rng.below(5)] * (0.7f + 0.12f * float(layer) + rng.range(-0.06f, 0.06f));
            leaf(s, x, y, rng.range(7.0f, 12.0f), rng.range(0.0f, 6.283f), c, 0.2f * float(layer) + rng.range(0.0f, 0.1f));
        }
    }
    shade_cavities(s, 4, 0.5f);
    return s;
}
