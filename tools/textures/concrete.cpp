// Cast concrete: stains, rain streaks, exposed aggregate, pores, a formwork seam and tie holes.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

Surface make_concrete() {
    constexpr int kSize = 512;
    Surface s(kSize, 3.0f);
    const Rgb base = hex(0x8f8d87), stain = hex(0x7a7263);
    // Tie holes of the formwork, one per quarter.
    const float ties[4][2] = {{128, 128}, {384, 128}, {128, 384}, {384, 384}};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            Rgb c = base * (0.9f + 0.12f * fbm(u, v, 4, 5, 101));
            c = mix(c, stain, 0.45f * smoothstep(0.15f, 0.6f, fbm(u, v, 3, 4, 102)));
            // Rain runs down from the top of each pour.
            float streak = fbm_xy(u, v, 40, 3, 3, 103);
            c = c * (1.0f - 0.11f * smoothstep(0.0f, 0.5f, streak));

            CellSample agg = cells(u, v, 90, 104);
            // Full up to 0.22 of the distance measure and gone at 0.3. Only ids divisible by three
            // show a stone.
            float stone = smoothstep(0.3f, 0.22f, agg.f1) * (agg.id % 3 == 0 ? 1.0f : 0.0f);
            // The top byte gives a tone from -0.5 to 0.5, so a stone is at most 11 percent lighter
            // or darker than the cement.
            float tone = float(agg.id >> 24) / 255.0f - 0.5f;
            c = c * (1.0f + stone * tone * 0.22f);

            CellSample pore = cells(u, v, 64, 105);
            // The second byte sets the pore's radius, from 0.05 to 0.14. A pore of 0.10 is at full
            // depth within 0.04 of its centre.
            float pr = 0.05f + 0.09f * float((pore.id >> 8) & 255) / 255.0f;
            float pit = (pore.id % 5 < 2) ? smoothstep(pr, pr * 0.4f, pore.f1) : 0.0f;
            c = c * (1.0f - 0.5f * pit);
            c = c * (0.95f + 0.1f * hash_unit(x, y, 106));

            float h = 0.55f + 0.06f * fbm(u, v, 16, 5, 107) + 0.03f * stone - 0.35f * pit +
                      0.015f * hash_unit(x, y, 108);

            // A faint seam where two formwork boards met.
            float seam = std::fabs(wrap_delta(float(y) + 0.5f + 1.5f * fbm(u, v, 8, 2, 109), 0.0f, kSize));
            // The distance is taken round the wrap, so the top and bottom rows of the tile are two
            // halves of one seam: 511.5 counts as 0.5 away, just like 0.5.
            float ridge = 1.0f - smoothstep(0.5f, 2.5f, seam);
            h += 0.08f * ridge;
            c = c * (1.0f - 0.06f * ridge);

            // These distances don't wrap, so a hole and its rim must lie wholly inside the tile.
            // At 128 and 384 the 9 pixel rim stays 119 pixels from the border.
            for (const auto& t : ties) {
                float d = std::hypot(float(x) + 0.5f - t[0], float(y) + 0.5f - t[1]);
                float hole = smoothstep(6.0f, 4.5f, d);
                // Taking the hole away leaves a ring: 1 at 6 pixels, 0 at 9 and 0 again at 4.5.
                float rim = smoothstep(9.0f, 6.0f, d) - hole;
                h = h - 0.4f * hole + 0.03f * rim;
                c = c * (1.0f - 0.55f * hole - 0.08f * rim);
            }
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.35f);
    return s;
}
