// Dry sand: wind ripples with darker heavy grains in the troughs, speckled grain, a few pebbles.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

// Derives ripples from a warped phase, lets their height steer brightness and dark grains, then
// lays pebbles over the result. Pebbles blend into both colour and height, so they hide the ripple
// beneath them. Cavity shading comes last because it compares each height with its finished
// surroundings.
Surface make_sand() {
    constexpr int kSize = 1024;
    Surface s(kSize, 3.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // The factors 26 and 2 are whole numbers, so the phase shifts by full ripples across
            // the tile and the edges meet.
            float phase = v * 26.0f + u * 2.0f + 1.4f * fbm(u, v, 3, 3, 1001) + 0.35f * fbm(u, v, 12, 2, 1002);
            float p = fract(phase);
            // Ripples: a long gentle windward slope and a short steep lee face.
            float ripple = p < 0.72f ? smoothstep(0.0f, 0.72f, p) : smoothstep(1.0f, 0.72f, p);
            float strength = 0.6f + 0.4f * fbm(u, v, 4, 3, 1003);
            Rgb c = mix(hex(0xd9c193), hex(0xcaa877), 0.5f + 0.5f * fbm(u, v, 3, 4, 1004));
            c = c * (0.93f + 0.09f * ripple * strength);
            float g = hash_unit(x, y, 1005);
            // Dark grains cover about 4% of a crest but 9% of a trough.
            if (g < 0.04f + 0.05f * (1.0f - ripple)) c = c * 0.72f;
            else if (g > 0.97f) c = c * 1.12f;
            c = c * (0.95f + 0.08f * hash_unit(x, y, 1006));
            float h = 0.35f + 0.3f * ripple * strength + 0.05f * fbm(u, v, 32, 3, 1007) + 0.03f * g;

            CellSample peb = cells(u, v, 28, 1008);
            if (peb.id % 23 == 0) {
                // The radius runs from 0.1 to 0.18 cells, about 4 to 7 pixels.
                float r = 0.1f + 0.08f * float((peb.id >> 8) & 255) / 255.0f;
                float cover = smoothstep(r, r * 0.8f, peb.f1);
                // The maximum guards the root beyond the pebble's rim, where the term turns
                // negative.
                float dome = std::sqrt(std::max(0.0f, 1.0f - (peb.f1 / r) * (peb.f1 / r)));
                Rgb pc = (peb.id >> 20) % 2 ? hex(0xd8cdb8) : hex(0x9a8670);
                c = mix(c, pc * (0.8f + 0.3f * dome), cover);
                h = lerp(h, 0.7f + 0.3f * dome, cover);
            }
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.3f);
    return s;
}
