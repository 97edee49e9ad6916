// Weathered bedrock: angular chunks split along layered strata, cracks that come and go,
// muted grey-brown tones and sparse lichen.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

// Layers two sizes of cell noise, strata, cracks and grit into one height, and tints the colour
// with the same masks. Each cell's hash seeds its random look, so all pixels of a chunk agree on
// its tilt and brightness, even across the tile border. Lichen is blended over the finished stone
// colour, and the shading passes follow once all heights exist.
Surface make_rock() {
    constexpr int kSize = 1024;
    Surface s(kSize, 10.0f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Bending the coordinates before the cell lookup roughens the otherwise straight chunk
            // borders.
            float wu = u + 0.03f * fbm(u, v, 6, 3, 901), wv = v + 0.03f * fbm(u, v, 6, 3, 902);
            CellSample chunk = cells(wu, wv, 8, 903);
            CellSample flake = cells(wu, wv, 24, 904);
            Rng look(chunk.id), look2(flake.id);
            float gx = look.range(-1.0f, 1.0f), gy = look.range(-1.0f, 1.0f);
            float fgx = look2.range(-1.0f, 1.0f), fgy = look2.range(-1.0f, 1.0f);
            // Tilts each chunk as a plane through its feature point; the factor 8 matches the cell
            // count and turns tile units into cell units.
            float facets = gx * (wu - chunk.px) * 8.0f + gy * (wv - chunk.py) * 8.0f;
            float flakes = fgx * (wu - flake.px) * 24.0f + fgy * (wv - flake.py) * 24.0f;
            // Strata: the rock steps down in layers.
            float layer = fract(v * 10.0f + 1.5f * fbm(u, v, 3, 4, 905));
            float ledge = smoothstep(0.0f, 0.12f, layer);
            float gate = smoothstep(-0.1f, 0.25f, fbm(u, v, 5, 3, 913));
            // The two nearest points are equally far on a chunk border, so the difference is 0
            // there and the crack is deepest; the gate hides some stretches.
            float crack = smoothstep(0.04f, 0.0f, chunk.f2 - chunk.f1) * gate;
            float grit = fbm(u, v, 96, 2, 916) + 0.6f * fbm(u, v, 256, 2, 917);
            CellSample pit = cells(u, v, 110, 918);
            float pitted = (pit.id % 9 == 0) ? smoothstep(0.2f, 0.05f, pit.f1) : 0.0f;
            float h = 0.45f + 0.2f * facets + 0.06f * flakes + 0.25f * ridged(u, v, 8, 5, 906) + 0.08f * ledge +
                      0.04f * grit - 0.3f * crack - 0.08f * pitted;

            Rgb c = mix(hex(0x868079), hex(0x8c7c68), smoothstep(-0.3f, 0.5f, fbm(u, v, 3, 4, 907)));
            // This is the third draw from the chunk's generator, after the two tilts; an extra
            // draw before it would change every chunk's brightness.
            c = c * look.range(0.92f, 1.08f) * (1.0f + 0.1f * fbm(u, v, 16, 4, 908) + 0.08f * grit);
            float speck = hash_unit(x, y, 919);
            if (speck < 0.04f) c = c * 0.7f;
            else if (speck > 0.975f) c = c * 1.2f;
            c = c * (1.0f - 0.3f * pitted);
            c = c * (1.0f - 0.12f * (1.0f - ledge)) * (0.92f + 0.12f * hash_unit(x, y, 909)) * (1.0f - 0.45f * crack);

            CellSample lichen = cells(u, v, 12, 910);
            // About one cell in thirteen carries lichen, with other bits of the hash choosing its
            // size and colour.
            if (lichen.id % 13 == 0) {
                float r = 0.3f + 0.3f * float((lichen.id >> 8) & 255) / 255.0f;
                float m = smoothstep(r, r * 0.6f, lichen.f1 + 0.35f * fbm(u, v, 60, 3, 911));
                Rgb lc = (lichen.id >> 20) % 3 == 0 ? hex(0xa98a56) : hex(0x8d9156);
                c = mix(c, lc * (0.85f + 0.3f * hash_unit(x, y, 915)), 0.5f * m * (1.0f - crack));
                h += 0.02f * m;
            }
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 6, 0.5f);
    bake_relief(s, 0.4f);
    return s;
}
