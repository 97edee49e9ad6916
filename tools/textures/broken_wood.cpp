// Torn wood, for the inside faces of wooden fragments: pale fresh fibres in fine bundles that
// tore off at different lengths, and dark splits along the grain.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

Surface make_broken_wood() {
    constexpr int kSize = 512;
    constexpr int kBundles = 96;
    constexpr int kTears = 7;
    Surface s(kSize, 7.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Bundles of wandering thickness across the grain.
            float bv = v * kBundles + 1.2f * fbm_xy(u, v, 3, 8, 3, 1201);
            int bundle = int(std::floor(bv));
            float across = fract(bv);
            int wb = ((bundle % kBundles) + kBundles) % kBundles;
            // Each bundle tore at its own places: a stepped height along the grain.
            float step_pos = u * kTears + hash_unit(wb, 0, 1202) * kTears;
            int step = int(std::floor(step_pos));
            float tear = hash_unit(wb, ((step % kTears) + kTears) % kTears, 1203);
            float f = fract(step_pos);
            float step_edge = smoothstep(0.0f, 0.03f, f) * smoothstep(1.0f, 0.95f, f);
            float fibre = fbm_xy(u, v, 4, 320, 4, 1204);
            float splinter = std::pow(1.0f - std::fabs(across * 2.0f - 1.0f), 0.8f);
            float h = 0.3f + 0.25f * tear * step_edge + 0.12f * splinter + 0.1f * fibre +
                      0.08f * fbm(u, v, 6, 3, 1209) + 0.03f * hash_unit(x, y, 1205);

            Rgb c = mix(hex(0xcca26c), hex(0xb88a55), 0.5f + 0.5f * fbm(u, v, 4, 3, 1206));
            c = c * (0.9f + 0.16f * fibre) * (0.9f + 0.12f * splinter) * (0.94f + 0.08f * hash_unit(wb, 3, 1210));
            c = c * (0.95f + 0.1f * tear * step_edge);
            float split = smoothstep(0.15f, 0.0f, std::min(across, 1.0f - across)) *
                          smoothstep(0.25f, 0.6f, gradient(u, float(wb) / kBundles, 3, kBundles, 1207));
            c = c * (1.0f - 0.65f * split);
            h -= 0.3f * split;
            c = c * (0.95f + 0.08f * hash_unit(x, y, 1208));
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.45f);
    bake_relief(s, 0.25f);
    return s;
}
