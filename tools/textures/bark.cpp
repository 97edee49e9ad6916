// Tree bark: deep vertical furrows between rough plates that break up along the trunk, with
// moss low in the cracks. Near neutral brown, so dead wood can share it with a grey tint.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

Surface make_bark() {
    constexpr int kSize = 512;
    Surface s(kSize, 7.0f);
    const Rgb plate = hex(0x6b5240), furrow = hex(0x2e2119), moss = hex(0x4d5a2a), lichen = hex(0x8e8a70);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Furrows run along the trunk (noise coarse across, fine along); cells break them into plates.
            float warp = 0.04f * fbm(u, v, 4, 3, 901);
            float furrows = smoothstep(0.02f, 0.25f, std::fabs(fbm_xy(u + warp, v, 10, 3, 3, 902)));
            CellSample c = cells(u, v, 8, 909);
            float edge = furrows * (0.55f + 0.45f * smoothstep(0.0f, 0.15f, c.f2 - c.f1));
            float grain = fbm_xy(u, v, 24, 3, 3, 903);
            float rough = fbm(u, v, 32, 3, 904);
            float h = 0.25f + 0.55f * edge + 0.1f * grain + 0.08f * rough;
            float tone = 0.85f + 0.3f * hash_unit(int(c.id % 997), 0, 905);
            Rgb col = mix(furrow, plate * tone, edge) * (1.0f + 0.12f * grain);
            col = mix(col, lichen, 0.35f * smoothstep(0.55f, 0.8f, fbm(u, v, 8, 3, 906)) * edge);
            col = mix(col, moss, 0.5f * (1 - edge) * smoothstep(-0.1f, 0.5f, fbm(u, v, 4, 3, 907)));
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = col * (0.94f + 0.08f * hash_unit(x, y, 908));
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.4f);
    bake_relief(s, 0.25f);
    return s;
}
