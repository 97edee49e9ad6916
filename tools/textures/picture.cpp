/*
 * Turns finished height fields into shading, normal maps and PNG bytes. The shading steps read
 * only heights and write only albedo, so they can run in place, and their factors multiply when
 * both are used. They must follow the loop that fills the surface, because they look at
 * neighbouring pixels. Neighbour lookups go through the wrapping accessor, so the results tile as
 * well.
 */
#include "picture.h"

#include <cmath>
#include <cstdint>

#include <stb/stb_image_write.h>

// Each pass blurs rows from a into b, then columns from b back into a, so the result ends in a;
// zero passes return a plain copy.
Field blur(const Field& f, int radius, int passes) {
    Field a = f, b(f.w, f.h);
    const float k = 1.0f / float(2 * radius + 1);
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < f.h; ++y) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += a.at(i, y);
            for (int x = 0; x < f.w; ++x) {
                b.at(x, y) = sum * k;
                // Slides the window instead of summing it again: with radius 4 at x = 10 it holds
                // 6 to 14, then gains 15 and drops 6. The cost per pixel does not grow with the
                // radius.
                sum += a.at(x + radius + 1, y) - a.at(x - radius, y);
            }
        }
        for (int x = 0; x < f.w; ++x) {
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += b.at(x, i);
            for (int y = 0; y < f.h; ++y) {
                a.at(x, y) = sum * k;
                sum += b.at(x, y + radius + 1) - b.at(x, y - radius);
            }
        }
    }
    return a;
}

void shade_cavities(Surface& s, int radius, float amount) {
    Field mean = blur(s.height, radius);
    for (size_t i = 0; i < s.height.v.size(); ++i) {
        float depth = mean.v[i] - s.height.v[i];
        // A pixel 0.1 below its surroundings gets occlusion 0.4, so an amount of 0.5 scales its
        // colour by 0.8. Pixels above the mean get a much weaker lift instead.
        float occlusion = clamp01(depth * 4.0f);
        float lift = clamp01(-depth * 2.0f);
        s.albedo.rgb[i] = s.albedo.rgb[i] * (1.0f - amount * occlusion + 0.25f * amount * lift);
    }
}

void bake_relief(Surface& s, float amount) {
    const Field& h = s.height;
    const float lx = -0.55f, ly = -0.55f, lz = 0.63f;   // toward the top left, rows growing downward
    for (int y = 0; y < h.h; ++y) {
        for (int x = 0; x < h.w; ++x) {
            float nx = -(h.at(x + 1, y) - h.at(x - 1, y)) * 0.5f * s.bump;
            float ny = -(h.at(x, y + 1) - h.at(x, y - 1)) * 0.5f * s.bump;
            float len = std::sqrt(nx * nx + ny * ny + 1.0f);
            // Dividing by lz makes flat ground come out as exactly 1, so only slopes change the
            // albedo.
            float lit = (nx * lx + ny * ly + lz) / (len * lz);
            size_t i = s.albedo.index(x, y);
            s.albedo.rgb[i] = s.albedo.rgb[i] * std::max(0.0f, 1.0f + amount * (lit - 1.0f));
        }
    }
}

Picture normal_map(const Surface& s) {
    const Field& h = s.height;
    Picture n(h.w, h.h);
    for (int y = 0; y < h.h; ++y) {
        for (int x = 0; x < h.w; ++x) {
            // Sobel keeps single-pixel noise from turning into sparkle.
            float dx = (h.at(x + 1, y - 1) + 2 * h.at(x + 1, y) + h.at(x + 1, y + 1)) -
                       (h.at(x - 1, y - 1) + 2 * h.at(x - 1, y) + h.at(x - 1, y + 1));
            float dy = (h.at(x - 1, y + 1) + 2 * h.at(x, y + 1) + h.at(x + 1, y + 1)) -
                       (h.at(x - 1, y - 1) + 2 * h.at(x, y - 1) + h.at(x + 1, y - 1));
            // Rows grow downward, so a height rising toward the bottom tilts the normal toward the top.
            float nx = -dx * s.bump / 8.0f, ny = dy * s.bump / 8.0f, nz = 1.0f;
            // The fixed nz of 1 keeps the length from reaching zero.
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            n.rgb[n.index(x, y)] = {0.5f + 0.5f * nx / len, 0.5f + 0.5f * ny / len, 0.5f + 0.5f * nz / len};
        }
    }
    return n;
}

bool write_png(const std::filesystem::path& path, const Picture& p) {
    std::vector<uint8_t> bytes(size_t(p.w) * size_t(p.h) * 4);
    // Clamping comes first because shading can push colours above 1, which would overflow a byte.
    auto to8 = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        bytes[4 * i] = to8(p.rgb[i].r);
        bytes[4 * i + 1] = to8(p.rgb[i].g);
        bytes[4 * i + 2] = to8(p.rgb[i].b);
        bytes[4 * i + 3] = to8(p.alpha[i]);
    }
    return stbi_write_png(path.string().c_str(), p.w, p.h, 4, bytes.data(), p.w * 4) != 0;
}
