// Effect and interface sprites. Colours stay near white where the renderer tints them.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "tools/common/rng.h"
#include "surfaces.h"

namespace {

// A cloud of overlapping soft blobs with billowy noise: the density for smoke and dust.
Field cloud(int size, uint32_t seed, int blobs, float grain) {
    Field density(size, size);
    Rng rng(seed);
    struct Blob {
        float x, y, r;
    };
    std::vector<Blob> list;
    float cx = 0, cy = 0;
    for (int b = 0; b < blobs; ++b) {
        // Lobes round a core make a round, knobbly puff.
        float a = 6.2832f * (float(b) + rng.range(-0.3f, 0.3f)) / float(blobs), d = b == 0 ? 0.0f : rng.range(0.12f, 0.2f);
        list.push_back({0.5f + d * std::cos(a), 0.5f + d * std::sin(a), b == 0 ? 0.24f : rng.range(0.1f, 0.16f)});
        cx += list.back().x / float(blobs);
        cy += list.back().y / float(blobs);
    }
    // Keep the puff centred so particles spin about their middle.
    for (Blob& b : list) {
        b.x += 0.5f - cx;
        b.y += 0.5f - cy;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float sum = 0;
            for (const Blob& b : list) {
                float d2 = (u - b.x) * (u - b.x) + (v - b.y) * (v - b.y);
                sum += std::exp(-d2 / (b.r * b.r));
            }
            float billow = 1.0f - std::fabs(fbm(u, v, 3, 5, seed + 1));
            float fine = 0.5f + 0.5f * fbm(u, v, 16, 3, seed + 2);
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            float edge = 1.0f - smoothstep(0.6f, 0.97f, r);
            // Billows bite into the edge more than into the core.
            float body = clamp01(0.45f * sum - 0.35f * (1.0f - billow));
            density.at(x, y) = body * (0.75f + 0.35f * billow) * (1.0f - grain + grain * fine) * edge;
        }
    }
    return density;
}

Picture cloud_sprite(const Field& d, Rgb lit, Rgb shade) {
    Picture p(d.w, d.h);
    Field soft = blur(d, 2);
    for (int y = 0; y < d.h; ++y) {
        for (int x = 0; x < d.w; ++x) {
            // Light from above-left: density falling toward the light means a lit rim.
            float slope = soft.at(x - 3, y - 3) - soft.at(x + 3, y + 3);
            float light = clamp01(0.65f - 2.5f * slope + 0.3f * (1.0f - float(y) / float(d.h)));
            size_t i = p.index(x, y);
            p.rgb[i] = mix(shade, lit, light);
            p.alpha[i] = smoothstep(0.0f, 0.85f, d.at(x, y));
        }
    }
    return p;
}

}  // namespace

Picture make_smoke() { return cloud_sprite(cloud(128, 1301, 8, 0.15f), hex(0xf6f6f4), hex(0xaaa8a6)); }

Picture make_dust() {
    Picture p = cloud_sprite(cloud(128, 1401, 11, 0.45f), hex(0xc8b596), hex(0x8a7658));
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) p.alpha[p.index(x, y)] *= 0.75f + 0.25f * hash_unit(x, y, 1402);
    }
    return p;
}

Picture make_fire() {
    constexpr int kSize = 128;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            float up = 1.0f - v;   // 0 at the bottom row, 1 at the top
            // The flame licks sideways more the higher it gets.
            float fx = (u - 0.5f) * 2.0f + 0.3f * up * fbm(u * 0.5f, v * 0.7f, 3, 4, 1501);
            // A teardrop: round at the bottom, tapering to a tip.
            float along = (up - 0.06f) / 0.86f;
            float width = along < 0.0f ? 0.0f
                        : along < 0.3f ? 0.85f * std::sqrt(std::max(0.0f, 1.0f - std::pow((along - 0.3f) / 0.3f, 2.0f)))
                                       : 0.85f * std::pow(std::max(0.0f, 1.0f - (along - 0.3f) / 0.7f), 0.9f);
            float body = width > 0 ? clamp01(1.0f - std::fabs(fx) / width) : 0.0f;
            float tongues = 0.65f + 0.6f * fbm(u, v * 1.5f, 4, 4, 1502);
            float heat = clamp01(body * tongues * (1.15f - 0.55f * up)) *
                         (1.0f - smoothstep(0.88f, 1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f));
            Rgb c = heat > 0.7f ? mix(hex(0xffd55a), hex(0xfff8e0), (heat - 0.7f) / 0.3f)
                  : heat > 0.4f ? mix(hex(0xff8a1e), hex(0xffd55a), (heat - 0.4f) / 0.3f)
                                : mix(hex(0xb02a0e), hex(0xff8a1e), heat / 0.4f);
            size_t i = p.index(x, y);
            p.rgb[i] = c;
            p.alpha[i] = smoothstep(0.03f, 0.4f, heat);
        }
    }
    return p;
}

Picture make_fire_sheet() {
    // 4 x 4 frames of a fireball's life, left to right, top row first: a white-hot knot that
    // swells, rolls upward, cools through orange to red and thins away.
    constexpr int kFrame = 128, kSide = 4, kFrames = kSide * kSide;
    Picture p(kFrame * kSide, kFrame * kSide);
    for (int f = 0; f < kFrames; ++f) {
        const float t = float(f) / float(kFrames - 1);
        const int ox = (f % kSide) * kFrame, oy = (f / kSide) * kFrame;
        for (int y = 0; y < kFrame; ++y) {
            for (int x = 0; x < kFrame; ++x) {
                float u = (float(x) + 0.5f) / kFrame, v = (float(y) + 0.5f) / kFrame;
                // Billows scroll up through the ball as it ages; the noise wraps, so frames loop smoothly.
                float rise = 0.35f * t;
                float turb = fbm(u * 0.5f, v * 0.5f + rise, 4, 4, 1601);
                float fine = fbm(u, v + 2 * rise, 8, 3, 1602);
                float dx = u - 0.5f + 0.06f * turb, dy = v - (0.52f - 0.08f * t) + 0.06f * fbm(u, v, 3, 3, 1603);
                float r = std::hypot(dx, dy * 0.92f) / (0.33f + 0.12f * t);
                float body = std::sqrt(clamp01(1.0f - r * r)) * (0.8f + 0.45f * turb) * (0.85f + 0.3f * fine);
                body = clamp01(body) * (1.0f - smoothstep(0.82f, 0.98f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f));
                float heat = clamp01(body * (1.25f - 0.95f * t));
                // Only the hottest heart nears white; overlapping puffs add up, so the rest stays orange.
                Rgb c = heat > 0.8f ? mix(hex(0xffb84a), hex(0xffe6a8), (heat - 0.8f) / 0.2f)
                      : heat > 0.45f ? mix(hex(0xf0661a), hex(0xffb84a), (heat - 0.45f) / 0.35f)
                      : heat > 0.15f ? mix(hex(0x8a220a), hex(0xf0661a), (heat - 0.15f) / 0.3f)
                                     : mix(hex(0x2a0c06), hex(0x8a220a), heat / 0.15f);
                size_t i = p.index(ox + x, oy + y);
                p.rgb[i] = c;
                p.alpha[i] = smoothstep(0.04f, 0.5f, body) * (1.0f - 0.75f * smoothstep(0.55f, 1.0f, t));
            }
        }
    }
    return p;
}

Picture make_spark() {
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f) / 32.0f;
            float core = std::exp(-(r / 0.12f) * (r / 0.12f)), halo = std::exp(-(r / 0.38f) * (r / 0.38f));
            size_t i = p.index(x, y);
            p.rgb[i] = mix(hex(0xffb347), hex(0xffffff), core);
            p.alpha[i] = clamp01(core + 0.6f * halo) * (1.0f - smoothstep(0.8f, 1.0f, r));
        }
    }
    return p;
}

Picture make_chip() {
    // An angular stone chip: a jagged polygon, lit from the top left along its facets.
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    Rng rng(1701);
    constexpr int kCorners = 7;
    float radius[kCorners];
    for (float& r : radius) r = rng.range(0.55f, 0.95f);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = (float(x) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
            float a = std::atan2(dy, dx) / 6.2832f * kCorners;
            if (a < 0) a += kCorners;
            int k = int(a) % kCorners;
            float f = a - std::floor(a);
            // Straight edges between the corners make it look broken, not round.
            float edge = radius[k] * (1 - f) + radius[(k + 1) % kCorners] * f;
            float r = std::hypot(dx, dy);
            float inside = clamp01((edge - r) * 24.0f);
            float facet = 0.55f + 0.45f * float((k * 37) % 5) / 4.0f;
            float light = clamp01(facet * (0.8f - 0.35f * (dx + dy)) + 0.1f * hash_unit(x, y, 1702));
            size_t i = p.index(x, y);
            p.rgb[i] = mix(hex(0x8c8984), hex(0xf4f2ee), light);
            p.alpha[i] = inside;
        }
    }
    return p;
}

Picture make_splinter() {
    // A wood splinter: a long sliver pointed at both ends, with grain along it and a pale fresh side.
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / 32.0f - 1.0f, v = (float(y) + 0.5f) / 32.0f - 1.0f;
            // Along the diagonal, so the quad's full length is used.
            float along = (u + v) * 0.7071f, across = (u - v) * 0.7071f;
            float half_width = 0.16f * std::pow(clamp01(1.0f - std::fabs(along) / 1.25f), 0.7f) *
                               (0.85f + 0.3f * hash_unit(int((along + 2) * 9), 0, 1801));
            float inside = clamp01((half_width - std::fabs(across)) * 40.0f);
            float grain = 0.5f + 0.5f * std::sin(across * 90.0f + 3.0f * std::sin(along * 7.0f));
            float side = across > 0 ? 1.0f : 0.72f;
            size_t i = p.index(x, y);
            p.rgb[i] = mix(hex(0xb0885c), hex(0xf6e2c2), clamp01(0.35f + 0.45f * grain) * side);
            p.alpha[i] = inside;
        }
    }
    return p;
}

Picture make_shard() {
    // A glass shard: a thin triangle, nearly clear inside, with bright edges and one hot glint
    // line, so a tumbling quad flashes as it turns.
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    const float ax = -0.75f, ay = -0.85f, bx = 0.85f, by = -0.35f, cx = -0.1f, cy = 0.9f;
    const auto side = [](float px, float py, float x0, float y0, float x1, float y1) {
        // Signed distance to the edge from (x0, y0) to (x1, y1), positive inside (counter-clockwise).
        const float ex = x1 - x0, ey = y1 - y0;
        return ((px - x0) * ey - (py - y0) * ex) / -std::hypot(ex, ey);
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (float(x) + 0.5f) / 32.0f - 1.0f, v = (float(y) + 0.5f) / 32.0f - 1.0f;
            float d = std::min({side(u, v, ax, ay, bx, by), side(u, v, bx, by, cx, cy), side(u, v, cx, cy, ax, ay)});
            float inside = clamp01(d * 40.0f);
            float rim = clamp01(1.0f - d / 0.08f) * inside;
            // The glint: a narrow bright band across the shard.
            float glint = clamp01(1.0f - std::fabs(u * 0.8f + v * 0.6f - 0.1f) / 0.07f) * inside;
            float bright = clamp01(0.25f + 0.6f * rim + glint);
            size_t i = p.index(x, y);
            p.rgb[i] = mix(hex(0x9fc4cc), hex(0xffffff), bright);
            p.alpha[i] = inside * clamp01(0.3f + 0.5f * rim + 0.7f * glint);
        }
    }
    return p;
}

Picture make_crosshair() {
    constexpr int kSize = 64;
    Picture p(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 32.0f;
            float r = std::hypot(dx, dy);
            float ax = std::fabs(dx), ay = std::fabs(dy);
            // Four ticks with a gap in the middle, a centre dot, and a faint ring.
            float tick_h = clamp01(1.2f - ay) * smoothstep(6.0f, 7.0f, ax) * smoothstep(17.0f, 16.0f, ax);
            float tick_v = clamp01(1.2f - ax) * smoothstep(6.0f, 7.0f, ay) * smoothstep(17.0f, 16.0f, ay);
            float dot = clamp01(2.2f - r);
            float ring = 0.45f * clamp01(1.0f - std::fabs(r - 23.0f) / 0.9f);
            size_t i = p.index(x, y);
            p.rgb[i] = {1, 1, 1};
            p.alpha[i] = clamp01(std::max({tick_h, tick_v, dot, ring}));
        }
    }
    return p;
}
