// Window glass: faint blue-green tint, a bright bevelled rim, diagonal reflection streaks and
// a few smudges; mostly transparent, so the alpha channel does the work.
#include <cmath>

#include "noise.h"
#include "surfaces.h"

Surface make_glass() {
    constexpr int kSize = 512;
    Surface s(kSize, 1.5f);
    const Rgb tint = hex(0xb9dde4), rim = hex(0xf0fbfd);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float edge = std::min({float(x) + 0.5f, kSize - float(x) - 0.5f, float(y) + 0.5f, kSize - float(y) - 0.5f});
            float line = std::exp(-std::pow((edge - 3.0f) / 1.6f, 2.0f));
            float glow = std::exp(-edge / 10.0f);
            // Two streaks along the diagonal, as a sky reflection would lay them.
            float t = fract(u + v);
            float band = std::exp(-std::pow((t - 0.62f) / 0.06f, 2.0f)) + 0.6f * std::exp(-std::pow((t - 0.74f) / 0.018f, 2.0f));
            float smudge = smoothstep(0.25f, 0.8f, fbm(u, v, 5, 5, 601));

            Rgb c = tint * (0.95f + 0.05f * fbm(u, v, 3, 3, 602));
            c = mix(c, rim, clamp01(0.7f * line + 0.4f * glow + 0.6f * band));
            c = mix(c, hex(0xc8c8c0), 0.25f * smudge);
            float a = 0.2f + 0.45f * line + 0.25f * glow + 0.22f * band + 0.07f * smudge;

            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.albedo.alpha[i] = clamp01(a);
            // Slight waviness of drawn glass, and a bevel into the frame.
            s.height.v[i] = 0.5f + 0.08f * fbm(u, v, 3, 3, 603) - 0.4f * (1.0f - smoothstep(0.0f, 6.0f, edge));
        }
    }
    return s;
}
