// Meadow grass seen from above: tens of thousands of tapered blades over dark soil, combed in
// patches, lush and dry areas, and a sprinkle of tiny flowers.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

namespace {

// Paints a soft disc wherever it stands above what is already there.
void paint(Surface& s, float x, float y, float radius, Rgb colour, float top) {
    int x0 = int(std::floor(x - radius - 1)), x1 = int(std::ceil(x + radius + 1));
    int y0 = int(std::floor(y - radius - 1)), y1 = int(std::ceil(y + radius + 1));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            float cover = clamp01(radius - std::hypot(float(px) + 0.5f - x, float(py) + 0.5f - y) + 0.5f);
            if (cover <= 0) continue;
            size_t i = s.albedo.index(px, py);
            // The height field serves as a depth buffer, so blades can be painted in any order. A
            // disc at exactly the same height loses to what is already there.
            if (top <= s.height.v[i]) continue;
            s.albedo.rgb[i] = mix(s.albedo.rgb[i], colour, cover);
            // The faint rim tints the pixel without claiming its height, so a lower blade painted
            // later can still fill in behind it.
            if (cover > 0.5f) s.height.v[i] = top;
        }
    }
}

}  // namespace

Surface make_grass() {
    constexpr int kSize = 1024;
    Surface s(kSize, 3.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = mix(hex(0x3d3020), hex(0x2f3d1b), 0.5f + 0.5f * fbm(u, v, 16, 3, 701)) *
                              (0.8f + 0.4f * hash_unit(x, y, 702));
            // Soil stays near zero, well under the 0.15 at which the lowest blade starts.
            s.height.v[i] = 0.05f * hash_unit(x, y, 703);
        }
    }
    static const Rgb greens[] = {hex(0x4c7a26), hex(0x5c8c2e), hex(0x6a9c36), hex(0x3f6c22), hex(0x79a540),
                                 hex(0x55862b)};
    static const Rgb dry[] = {hex(0x9a9648), hex(0x8c8a40), hex(0xa8a056)};
    Rng rng(777);
    for (int b = 0; b < 120000; ++b) {
        float x = rng.range(0.0f, kSize), y = rng.range(0.0f, kSize);
        float u = x / kSize, v = y / kSize;
        // Patch noise is read once at the blade's root, before x and y move, so a blade keeps one
        // colour while its neighbours get a similar one.
        float dryness = 0.7f * smoothstep(0.2f, 0.7f, fbm(u, v, 6, 4, 704));
        float lush = 0.5f + 0.5f * fbm(u, v, 6, 3, 705);
        Rgb colour = mix(greens[rng.below(6)], dry[rng.below(3)], dryness * rng.range(0.4f, 1.0f));
        colour = colour * rng.range(0.8f, 1.12f) * (0.9f + 0.2f * lush);
        float len = rng.range(7.0f, 18.0f) * (0.8f + 0.4f * lush);
        float width = rng.range(1.6f, 2.8f);
        // The broad noise gives nearby blades a common direction, and the random part spreads them
        // up to 1.1 radians either way.
        float angle = 6.2832f * fbm(u, v, 2, 2, 706) + rng.range(-1.1f, 1.1f);
        float bend = rng.range(-0.05f, 0.05f);
        float base = rng.range(0.15f, 0.6f);
        // Steps shorter than a pixel make the discs overlap into a solid blade: a length of 10
        // takes 13 of them.
        for (float t = 0; t < len; t += 0.8f) {
            float k = t / len;
            x += 0.8f * std::cos(angle);
            y += 0.8f * std::sin(angle);
            angle += bend;
            // Each disc stands higher than the last, so the blade covers its own root. A width of
            // 2 tapers from radius 1.25 to about 0.45, while the colour brightens from 0.55 to
            // about 1.15. Tips stay below 1.0.
            paint(s, x, y, width * 0.5f * (1.0f - 0.8f * k) + 0.25f, colour * (0.55f + 0.6f * k), base + 0.4f * k);
        }
    }
    // Tiny flowers: a few petals round a yellow eye.
    for (int f = 0; f < 160; ++f) {
        float x = rng.range(0.0f, kSize), y = rng.range(0.0f, kSize);
        Rgb petal = rng.chance(0.6f) ? hex(0xf1efe4) : hex(0xe9cf4f);
        float a0 = rng.range(0.0f, 6.28f);
        for (int p = 0; p < 5; ++p) {
            // A fifth of a full turn between petals.
            float a = a0 + float(p) * 1.2566f;
            // At 1.05 the petals stand above every blade tip, so grass never hides them.
            paint(s, x + 1.8f * std::cos(a), y + 1.8f * std::sin(a), 1.3f, petal, 1.05f);
        }
        // Slightly higher than the petals, since paint would reject an equal or lower disc where
        // they overlap.
        paint(s, x, y, 1.0f, hex(0xd9a52a), 1.1f);
    }
    shade_cavities(s, 2, 0.55f);
    return s;
}
