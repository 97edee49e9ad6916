// A heavy weathered timber: long straight grain, two knots the grain flows around, and
// drying checks that open and close along the beam.
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"
#include "wood_grain.h"

// Turns each pixel's position into a ring phase, bends that phase near the knots, and derives
// colour and height from the resulting latewood band. The checks are cut afterwards, so they
// darken and lower whatever grain or knot they cross. Knot and check distances wrap at the tile's
// edge, and the cavity and relief passes run on the completed surface.
Surface make_wood_beam() {
    constexpr int kSize = 512;
    Surface s(kSize, 5.0f);
    const Rgb base = hex(0x8d6442), grey = hex(0x75695a), knot_colour = hex(0x4d301b);
    struct Knot {
        float x, y, r;
    };
    const Knot knots[] = {{140, 210, 9}, {400, 392, 6}};
    const float checks[] = {96, 300, 452};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            // 22 must stay whole: latewood uses only the fraction, so the rings then meet across
            // the top and bottom edges.
            float phase = v * 22.0f + 0.7f * fbm_xy(u, v, 1, 2, 4, 401) + 0.12f * fbm_xy(u, v, 4, 8, 3, 407);
            float knot = 0, rim = 0;
            for (const Knot& k : knots) {
                // Dividing by 1.8 stretches knots along the beam: radius 9 reaches about 16 pixels
                // in x.
                float dx = wrap_delta(float(x) + 0.5f, k.x, kSize) / 1.8f;
                float dy = wrap_delta(float(y) + 0.5f, k.y, kSize);
                float d = std::hypot(dx, dy);
                // The rings bow around the knot; inside it they turn into its own tight rings.
                float side = dy >= 0 ? 1.0f : -1.0f;
                phase += side * 1.6f * std::exp(-d * d / (10.0f * k.r * k.r));
                float in = smoothstep(k.r + 1.0f, k.r - 1.0f, d);
                // The strongest knot wins and brings its own rim. Its phase of d / 2 puts a ring
                // every 2 pixels.
                if (in > knot) {
                    knot = in;
                    rim = smoothstep(k.r * 0.5f, k.r, d);
                    phase = lerp(phase, d / 2.0f, in);
                }
            }
            float lw = latewood(phase);
            float fibre = fbm_xy(u, v, 4, 160, 4, 402);
            float weather = smoothstep(-0.2f, 0.6f, fbm(u, v, 4, 4, 403));
            Rgb c = mix(base, grey, 0.35f * weather) * (1.0f - 0.3f * lw) * (1.0f + 0.16f * fibre);
            c = mix(c, knot_colour * (1.0f - 0.35f * rim), 0.85f * knot);
            c = c * (0.95f + 0.07f * hash_unit(x, y, 404));

            float h = 0.5f + 0.08f * lw + 0.06f * fibre + 0.05f * fbm(u, v, 4, 3, 405) - 0.05f * knot;
            for (int i = 0; i < 3; ++i) {
                float cy = checks[i] + 5.0f * gradient(u, 0.25f * float(i), 5, 1, 406 + uint32_t(i));
                // A half width: noise of 0.35 gives 2, a check about 4 pixels across. At -0.15 or
                // less the check is closed, and skipping it avoids a faint line from the soft edge
                // below.
                float width = 4.0f * (gradient(u, 0.25f * float(i), 7, 1, 410 + uint32_t(i)) + 0.15f);
                if (width <= 0) continue;
                float d = std::fabs(wrap_delta(float(y) + 0.5f, cy, kSize));
                float open = smoothstep(width + 0.7f, width - 0.7f, d);
                // Subtracting open leaves just the 3 pixel border outside the check.
                float lip = smoothstep(width + 3.0f, width, d) - open;
                h = h - 0.45f * open - 0.05f * lip;
                c = c * (1.0f - 0.75f * open - 0.12f * lip);
            }
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    shade_cavities(s, 3, 0.35f);
    bake_relief(s, 0.2f);
    return s;
}
