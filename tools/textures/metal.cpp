// Brushed steel plates: horizontal brushing, four panels with grooved seams, domed rivets
// along them, light scratches and a little rust where water sits.
#include <cmath>

#include "draw.h"
#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

// Fills a tile one pixel at a time, deriving colour and height from the same seam, rivet, scratch
// and rust masks so that the two stay aligned. The scratches are stamped into their own field
// first, because the pixel loop reads that field. Rust comes last in the loop so that it covers
// the steel, seams and scratches beneath it. Relief is baked after the loop, since it needs the
// finished heights of neighbouring pixels. Panel size and rivet pitch both divide 512 evenly,
// which keeps the pattern whole across the tile border.
Surface make_metal() {
    constexpr int kSize = 512;
    constexpr float kPanel = 256;
    constexpr float kRivetPitch = 32, kRivetInset = 11, kRivetR = 4.5f;
    Surface s(kSize, 2.5f);

    Field scratch(kSize, kSize);
    Rng rng(1618);
    for (int i = 0; i < 22; ++i) {
        float x = rng.range(0.0f, kSize), y = rng.range(0.0f, kSize), a = rng.range(-0.5f, 0.5f);
        if (rng.chance(0.3f)) a += 1.5708f;
        float len = rng.range(15.0f, 80.0f);
        // Steps shorter than a pixel keep the scratch from breaking into dots.
        for (float t = 0; t < len; t += 0.7f) stamp(scratch, x + std::cos(a) * t, y + std::sin(a) * t, 0.45f, 1.0f);
    }

    const Rgb steel = hex(0x8e949b), rust_dark = hex(0x6e3f22), rust_light = hex(0xa0602f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // Few cells across and many down stretch the noise into horizontal streaks; the hash
            // ignores x, so a whole row shares one value.
            float brush = 0.65f * fbm_xy(u, v, 3, 300, 3, 501) + 0.35f * (hash_unit(0, y, 502) - 0.5f);
            Rgb c = steel * (0.94f + 0.1f * brush) * (0.95f + 0.08f * fbm(u, v, 3, 4, 503));

            float sx = std::fabs(wrap_delta(fx, 0, kPanel)), sy = std::fabs(wrap_delta(fy, 0, kPanel));
            float seam = std::min(sx, sy);
            float groove = smoothstep(0.5f, 3.0f, seam);
            float bevel = smoothstep(3.0f, 4.0f, seam) * (1.0f - smoothstep(4.0f, 7.0f, seam));
            float h = 0.25f + 0.4f * groove + 0.03f * bevel + 0.015f * brush;
            c = c * (0.45f + 0.55f * groove) * (1.0f + 0.08f * bevel);

            // Rivets sit in rows a little inside each seam.
            float rivet = 0, near_rivet = 0;
            auto rivet_at = [&](float rx, float ry) {
                float d = std::hypot(rx, ry);
                // Dome profile: at d = 2.7 the ratio is 0.6 and the height 0.8. Taking the maximum
                // keeps overlapping rivets from adding up.
                if (d < kRivetR) rivet = std::max(rivet, std::sqrt(1.0f - (d / kRivetR) * (d / kRivetR)));
                near_rivet = std::max(near_rivet, smoothstep(kRivetR * 2.2f, kRivetR, d));
            };
            float along_x = wrap_delta(fx, kRivetPitch / 2, kRivetPitch);
            float along_y = wrap_delta(fy, kRivetPitch / 2, kRivetPitch);
            float off_y = wrap_delta(fy, 0, kPanel), off_x = wrap_delta(fx, 0, kPanel);
            // Subtracting the inset from the absolute distance puts a row on both sides of the
            // seam with one call.
            rivet_at(along_x, std::fabs(off_y) - kRivetInset);
            rivet_at(std::fabs(off_x) - kRivetInset, along_y);
            h += 0.45f * rivet;
            c = c * (1.0f - 0.1f * near_rivet * (1.0f - rivet));

            float sc = scratch.at(x, y);
            c = c * (1.0f + 0.12f * sc);
            h -= 0.03f * sc;

            // Rivets and grooves lower the noise needed for rust: right beside a rivet it starts
            // at about 0.2 instead of 0.55.
            float rust = smoothstep(0.55f, 0.85f, fbm(u, v, 8, 5, 504) + 0.35f * near_rivet + 0.2f * (1 - groove));
            float flake = fbm(u, v, 64, 3, 505);
            Rgb rc = mix(rust_dark, rust_light, 0.5f + 0.5f * flake);
            c = mix(c, rc, 0.85f * rust);
            h += rust * 0.04f * flake;

            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = c;
            s.height.v[i] = h;
        }
    }
    bake_relief(s, 0.45f);
    return s;
}
