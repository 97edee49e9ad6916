// Trowelled lime plaster: soft skim-coat ridges, sand grain, hairline cracks and one chipped
// spot showing the coarse render underneath.
#include <cmath>

#include "draw.h"
#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

// Builds smooth plaster, cuts cracks into it, then blends a rough patch over both, adjusting
// colour and height together at each stage. The cracks are drawn into a mask beforehand with one
// seeded generator, so changing the number or order of its draws changes them. Cavity shading and
// baked light run at the end on the complete height field.
Surface make_plaster() {
    constexpr int kSize = 512;
    Surface s(kSize, 3.0f);
    Field crack(kSize, kSize);
    Rng rng(2718);
    for (int i = 0; i < 3; ++i) {
        draw_crack(crack, rng, rng.range(0.0f, kSize), rng.range(0.0f, kSize), rng.range(0.0f, 6.283f),
                   rng.range(90.0f, 170.0f), 1.2f, 2);
    }
    const Rgb base = hex(0xdcd3c1), under = hex(0xbcab93);
    const float chip_x = 372, chip_y = 150, chip_r = 26;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // Warped, sharpened noise reads as trowel strokes with soft plateaus.
            float wu = u + 0.06f * fbm(u, v, 4, 3, 201), wv = v + 0.06f * fbm(u, v, 4, 3, 202);
            // tanh flattens strong noise towards -1 and 1, leaving plateaus with steeper steps
            // between them.
            float trowel = std::tanh(3.0f * fbm(wu, wv, 6, 5, 203));
            float grain = hash_unit(x, y, 204);
            float h = 0.55f + 0.16f * trowel + 0.03f * fbm(u, v, 64, 2, 205) + 0.02f * grain;
            Rgb c = base * (0.95f + 0.06f * trowel + 0.03f * grain);
            c = mix(c, hex(0xc9bd9f), 0.35f * smoothstep(0.1f, 0.6f, fbm(u, v, 3, 4, 206)));
            c = mix(c, hex(0xb9b6ad), 0.25f * smoothstep(0.2f, 0.7f, fbm(u, v, 5, 4, 207)));

            float cr = crack.at(x, y);
            h -= 0.2f * cr;
            c = c * (1.0f - 0.22f * cr);

            // Scaling y by 1.3 makes the spot wider than tall, about 26 by 20 pixels from its
            // centre, and the noise frays its outline. The distance does not wrap, so the centre
            // must stay well away from the tile border.
            float d = std::hypot(float(x) + 0.5f - chip_x, (float(y) + 0.5f - chip_y) * 1.3f) +
                      12.0f * fbm(u, v, 16, 4, 208);
            float chip = smoothstep(chip_r + 1.0f, chip_r - 1.0f, d);
            // Subtracting the chip leaves a thin rim: at d = 28 it is 0.5, and inside the chip it
            // is 0.
            float edge = smoothstep(chip_r + 4.0f, chip_r, d) - chip;
            Rgb rough = under * (0.8f + 0.4f * hash_unit(x, y, 209)) * (0.9f + 0.15f * fbm(u, v, 40, 3, 210));
            float rough_h = 0.2f + 0.12f * fbm(u, v, 48, 3, 211) + 0.05f * hash_unit(x, y, 212);
            c = mix(c, rough, chip) * (1.0f - 0.12f * edge);
            // The blend replaces the plaster height, so cracks end at the chip.
            h = lerp(h, rough_h, chip) + 0.05f * edge;

            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 4, 0.4f);
    bake_relief(s, 0.2f);
    return s;
}
