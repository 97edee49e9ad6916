// The application icon: a brick wall crumbling toward an orange blast, bricks flying off,
// on a dusk sky, in a rounded square.
#include <cmath>
#include <vector>

#include "noise.h"
#include "tools/common/rng.h"
#include "shapes.h"
#include "surfaces.h"

namespace {

constexpr int kSize = 256;
// Shared centre for the sky glow, smoke, fire, sparks and the light on the bricks, so moving it
// moves them together. The wall's crumbling edge is set separately.
constexpr float kBlastX = 172, kBlastY = 104;

// Lays `colour` over the picture inside a rotated rounded box, with anti-aliased edges.
void paint_box(Picture& p, float cx, float cy, float hw, float hh, float angle, Rgb colour, float opacity = 1) {
    float c = std::cos(angle), s = std::sin(angle);
    // Half the diagonal covers the box at any angle, with two pixels more for rounding and the
    // soft edge. A 9 by 5 box scans 13 pixels each way.
    int reach = int(std::ceil(std::hypot(hw, hh))) + 2;
    for (int y = int(cy) - reach; y <= int(cy) + reach; ++y) {
        for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
            // Shapes are clipped at the border here instead of wrapping, since the icon is a
            // single picture and not a tile.
            if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // Turns the pixel's offset back by the box's angle, so the outline and the shading can
            // be worked out as for an upright box.
            float lx = dx * c + dy * s, ly = -dx * s + dy * c;
            float inside = rounded_rect_inside(lx, ly, hw, hh, 1.5f);
            float cover = clamp01(inside + 0.5f) * opacity;
            if (cover <= 0) continue;
            // A touch of shading: lighter on the top edge, darker at the bottom.
            float shade = 1.0f + 0.18f * clamp01(1.0f - (ly + hh) / 3.0f) - 0.2f * clamp01(1.0f - (hh - ly) / 3.0f);
            size_t i = p.index(x, y);
            p.rgb[i] = mix(p.rgb[i], colour * shade, cover);
        }
    }
}

void paint_disc(Picture& p, float cx, float cy, float r, Rgb colour, float opacity) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y) {
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Besides the soft edge, opacity drops to half toward the rim, which makes the disc
            // look like a puff and not a flat coin.
            float cover = clamp01(r - d + 0.5f) * opacity * (1.0f - 0.5f * d / r);
            if (cover <= 0) continue;
            size_t i = p.index(x, y);
            p.rgb[i] = mix(p.rgb[i], colour, cover);
        }
    }
}

// Orange light from the blast on whatever faces it.
Rgb blast_lit(Rgb c, float x, float y) {
    float d = std::hypot(x - kBlastX, y - kBlastY);
    // The warm share is 55 percent at the blast's centre and about 20 percent at 70 pixels.
    return mix(c, hex(0xff9a3c), 0.55f * std::exp(-d / 70.0f));
}

}  // namespace

// Paints back to front straight into one picture, with no depth kept, so the order of the blocks
// decides what hides what. Smoke has its own generator, and changing it leaves the wall and the
// debris as they are.
Picture make_icon() {
    Picture p(kSize, kSize);
    // Sky, with the blast's glow.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float v = float(y) / kSize;
            Rgb c = mix(hex(0x1d2a4c), hex(0x5a3d52), v);
            float d = std::hypot(float(x) - kBlastX, float(y) - kBlastY);
            c = mix(c, hex(0xff8f3a), 0.85f * std::exp(-d / 55.0f));
            p.rgb[p.index(x, y)] = c;
        }
    }
    // Dark smoke billowing round the fireball.
    Rng smoke(1603);
    for (int i = 0; i < 26; ++i) {
        float a = smoke.range(0.0f, 6.2832f), d = smoke.range(50.0f, 72.0f);
        paint_disc(p, kBlastX + d * std::cos(a), kBlastY + d * std::sin(a) * 0.85f, smoke.range(12.0f, 20.0f),
                   hex(0x3a3036), 0.55f);
    }
    // The blast: a jagged star of fire, white-hot in the middle.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = float(x) + 0.5f - kBlastX, dy = float(y) + 0.5f - kBlastY;
            // Maps the full turn to 0..1, so the noise is read along one tile and the spikes can
            // meet where atan2 jumps on the left.
            float a = std::atan2(dy, dx) / 6.2832f + 0.5f;
            float spikes = 0.5f + 0.5f * fbm(a, 0.5f, 9, 3, 1601);
            // Squaring keeps most spikes short and lets a few stand out: 0.5 reaches 54 pixels, 1
            // reaches 84.
            float reach = 44.0f + 40.0f * spikes * spikes;
            float t = std::hypot(dx, dy) / reach;
            if (t >= 1.05f) continue;
            // Neighbouring bands share their end colours, so no ring shows at 0.3 or 0.7.
            Rgb c = t < 0.3f ? mix(hex(0xfffbe8), hex(0xffe27a), t / 0.3f)
                  : t < 0.7f ? mix(hex(0xffe27a), hex(0xff9126), (t - 0.3f) / 0.4f)
                             : mix(hex(0xff9126), hex(0xe5461c), (t - 0.7f) / 0.3f);
            size_t i = p.index(x, y);
            // Solid up to about t = 0.97, then fading to nothing at 1.05, where the loop stops
            // painting.
            p.rgb[i] = mix(p.rgb[i], c, clamp01((1.05f - t) * 12.0f));
        }
    }
    // Ground.
    for (int y = 212; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The ground is 44 rows high, from 212 to the bottom, so the gradient ends with the
            // picture.
            Rgb c = mix(hex(0x4a3a2b), hex(0x2e241c), float(y - 212) / 44.0f);
            if (y < 215) c = c * 1.3f;
            p.rgb[p.index(x, y)] = blast_lit(c, float(x), float(y));
        }
    }
    // The wall: courses of bricks whose right side and top crumble toward the blast.
    Rng rng(1602);
    // kBottom has to match the first ground row above, or the wall would float or sink.
    constexpr float kCourse = 16, kBrick = 30, kLeft = 22, kBottom = 212;
    static const Rgb bricks[] = {hex(0xb4553a), hex(0xa24a33), hex(0xc0633f), hex(0x964331)};
    for (int course = 0; course < 8; ++course) {
        float cy = kBottom - kCourse * (float(course) + 0.5f);
        float shift = course % 2 ? kBrick / 2 : 0;
        // The edge retreats faster with height: 150 for the lowest course, about 71 for the top
        // one.
        float right = 150.0f - 5.0f * float(course) - float(course * course) * 0.9f;
        // Starting at -1 gives shifted courses their half brick: it spans 7 to 37 and is cut at
        // 22. In the other courses that brick ends at 22, has no width left and is dropped below.
        for (int b = -1; b < 6; ++b) {
            float x0 = kLeft + shift + float(b) * kBrick, x1 = x0 + kBrick;
            x0 = std::max(x0, kLeft);
            // A fresh limit for each brick makes the broken edge ragged.
            float limit = right + rng.range(-8.0f, 8.0f);
            if (x0 >= limit) continue;
            if (course >= 6 && rng.chance(0.35f)) continue;
            x1 = std::min(x1, limit);
            // Slivers are dropped because the inset below takes 3.2 pixels off the width and would
            // leave hardly any brick.
            if (x1 - x0 < 8) continue;
            float cx = (x0 + x1) / 2;
            // The full cell is laid in mortar first; the smaller brick on top leaves 1.6 pixels of
            // it showing on each side.
            paint_box(p, cx, cy, (x1 - x0) / 2, kCourse / 2, 0, hex(0x6d665e));
            Rgb colour = bricks[rng.below(4)] * rng.range(0.9f, 1.1f);
            // Light is sampled 20 pixels to the right of the brick's centre, closer to the blast,
            // for a stronger glow.
            paint_box(p, cx, cy, (x1 - x0) / 2 - 1.6f, kCourse / 2 - 1.6f, 0, blast_lit(colour, cx + 20, cy));
        }
    }
    // Bricks flung out by the blast, and dust around the breach.
    struct Flying {
        float x, y, hw, hh, angle;
    };
    const Flying flying[] = {{140, 62, 9, 5, 0.5f},  {118, 36, 7, 4, -0.4f}, {206, 150, 8, 4.5f, 1.1f},
                             {226, 70, 6, 3.5f, 0.3f}, {160, 30, 5, 3, 2.0f},  {100, 70, 5, 3, 0.9f}};
    // Dust comes after the wall, to veil its broken edge, but before the flying bricks, which stay
    // crisp in front of it.
    for (int i = 0; i < 20; ++i) {
        float dx = rng.range(110.0f, 190.0f), dy = rng.range(125.0f, 210.0f);
        paint_disc(p, dx, dy, rng.range(8.0f, 18.0f), blast_lit(hex(0x8d8478), dx, dy), 0.4f);
    }
    for (const Flying& f : flying) {
        Rgb colour = bricks[rng.below(4)];
        paint_box(p, f.x, f.y, f.hw, f.hh, f.angle, blast_lit(colour, f.x, f.y));
    }
    // Sparks are flattened to 0.8 in height and drawn last, so they shine over everything else.
    for (int i = 0; i < 30; ++i) {
        float a = rng.range(0.0f, 6.2832f), d = rng.range(60.0f, 100.0f);
        paint_disc(p, kBlastX + d * std::cos(a), kBlastY + d * std::sin(a) * 0.8f, rng.range(1.0f, 2.2f),
                   hex(0xffc870), 0.9f);
    }
    // Rounded square outline of the icon.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The paint functions change only colour, so the shape is cut here through alpha: a
            // square filling the picture, with corners of radius 44.
            float inside = rounded_rect_inside(float(x) + 0.5f - 128, float(y) + 0.5f - 128, 128, 128, 44);
            p.alpha[p.index(x, y)] = clamp01(inside + 0.5f);
        }
    }
    return p;
}
