// Freshly fractured stone, for the inside faces of fragments: rough facets breaking at
// different angles, glinting crystals, dark mineral grains and powder on the crests.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

Surface make_broken_stone() {
    constexpr int kSize = 512;
    Surface s(kSize, 8.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float wu = u + 0.04f * fbm(u, v, 5, 3, 1101), wv = v + 0.04f * fbm(u, v, 5, 3, 1102);
            CellSample facet = cells(wu, wv, 7, 1103);
            CellSample small = cells(wu, wv, 22, 1104);
            // Seeding by cell id gives all pixels of a facet the same slope. The tone further down
            // is the third draw from look, so it too is constant across the facet.
            Rng look(facet.id), look2(small.id);
            float gx = look.range(-1.0f, 1.0f), gy = look.range(-1.0f, 1.0f);
            float sgx = look2.range(-1.0f, 1.0f), sgy = look2.range(-1.0f, 1.0f);
            // Offset from the facet's centre in cell widths. Its product with the slope makes a
            // tilted plane: gx = 1 at dx = 0.5 adds 0.11 to the height.
            float dx = (wu - facet.px) * 7.0f, dy = (wv - facet.py) * 7.0f;
            float sdx = (wu - small.px) * 22.0f, sdy = (wv - small.py) * 22.0f;
            float h = 0.5f + 0.22f * (gx * dx + gy * dy) + 0.06f * (sgx * sdx + sgy * sdy) +
                      0.3f * ridged(u, v, 10, 5, 1106) + 0.04f * hash_unit(x, y, 1107);
            Rgb c = mix(hex(0xa7a195), hex(0xb2a996), smoothstep(-0.4f, 0.6f, fbm(u, v, 4, 4, 1105)));
            c = c * look.range(0.96f, 1.04f) * (1.0f + 0.1f * fbm(u, v, 24, 4, 1108)) *
                (0.9f + 0.16f * hash_unit(x, y, 1109));
            // One value decides both cases, so a pixel is never a glint and a dark grain at once.
            float speck = hash_unit(x, y, 1110);
            if (speck > 0.994f) c = hex(0xf4f1e8);
            else if (speck < 0.025f) c = c * 0.55f;
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 4, 0.45f);
    // Stone powder settles on the crests, lightening them.
    Field mean = blur(s.height, 6);
    for (size_t i = 0; i < s.height.v.size(); ++i) {
        // Only points above their surroundings count, as hollows clamp to zero. A rise of 0.1
        // gives crest 0.5 and a 15 percent mix of powder.
        float crest = clamp01((s.height.v[i] - mean.v[i]) * 5.0f);
        s.albedo.rgb[i] = mix(s.albedo.rgb[i], hex(0xd2ccbf), 0.3f * crest);
    }
    bake_relief(s, 0.35f);
    return s;
}
