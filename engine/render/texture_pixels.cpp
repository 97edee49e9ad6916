/*
 * Decodes to four 8-bit channels and flips the rows before any resize, so all levels share one row
 * order. build_mips then halves the last level until it is 1 x 1, each level made from the one
 * above it. The texture kind picks the arithmetic: colour passes through linear light, while
 * normals are averaged as vectors in -1..1.
 */
#include "engine/render/texture_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

namespace eng {

namespace {

// One entry per byte value, built once on first use. Byte 10 is 0.039, at or below 0.04045, so it
// takes the straight part of the curve; byte 11 is 0.043 and takes the power.
const std::array<float, 256>& srgb_to_linear_table() {
    static const std::array<float, 256> t = [] {
        std::array<float, 256> a{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.f;
            a[static_cast<size_t>(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return a;
    }();
    return t;
}

uint8_t linear_to_srgb8(float v) {
    v = std::clamp(v, 0.f, 1.f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(s * 255.f));
}

uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Averages 2 x 2 blocks. Sides round down but stay at least 1: a width of 5 gives 2, and the fifth
// column is not read.
MipLevel half_of(const MipLevel& src, TextureKind kind) {
    MipLevel dst;
    dst.width = std::max(src.width / 2, 1);
    dst.height = std::max(src.height / 2, 1);
    dst.rgba.resize(static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height) * 4);
    const auto& lin = srgb_to_linear_table();
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp matters once a side is 1: in a 4 x 1 source, dy = 1 would read
                    // past the end, so row 0 counts twice instead.
                    const int sx = std::min(x * 2 + dx, src.width - 1), sy = std::min(y * 2 + dy, src.height - 1);
                    const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)) * 4];
                    for (int c = 0; c < 3; ++c)
                        acc[c] += kind == TextureKind::Color ? lin[p[c]] : static_cast<float>(p[c]) / 255.f * 2 - 1;
                    acc[3] += static_cast<float>(p[3]) / 255.f;
                    ++n;
                }
            uint8_t* q = &dst.rgba[(static_cast<size_t>(y) * static_cast<size_t>(dst.width) + static_cast<size_t>(x)) * 4];
            for (float& a : acc) a /= static_cast<float>(n);
            // Two black and two white texels average to 0.5 in linear light, stored as 188;
            // averaging the bytes would give 128 and darken the smaller levels.
            if (kind == TextureKind::Color) {
                for (int c = 0; c < 3; ++c) q[c] = linear_to_srgb8(acc[c]);
            } else {
                float len = std::sqrt(acc[0] * acc[0] + acc[1] * acc[1] + acc[2] * acc[2]);
                // Opposed normals can cancel out; (0, 0, 1) then stands in, which avoids dividing
                // by almost zero.
                if (len < 1e-6f) {
                    acc[0] = acc[1] = 0;
                    acc[2] = len = 1;
                }
                for (int c = 0; c < 3; ++c) q[c] = to8(acc[c] / len * 0.5f + 0.5f);
            }
            q[3] = to8(acc[3]);
        }
    return dst;
}

}  // namespace

void build_mips(TexturePixels& t, TextureKind kind) {
    // Drops levels built earlier, so a second call rebuilds the chain from levels[0].
    t.levels.resize(1);
    while (t.levels.back().width > 1 || t.levels.back().height > 1) t.levels.push_back(half_of(t.levels.back(), kind));
}

TexturePixels load_texture_pixels(const std::string& file, TextureKind kind, int size) {
    int w = 0, h = 0, n = 0;
    // The 4 forces RGBA output whatever the file holds; n receives the file's own channel count.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw std::runtime_error("texture " + file + ": cannot read: " + (why ? why : "unknown reason"));
    }
    MipLevel top;
    top.width = w;
    top.height = h;
    top.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Image files start with the top row; GL's v = 0 is the bottom.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(top.rgba.data() + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    if (size > 0 && (w != size || h != size)) {
        MipLevel r;
        r.width = r.height = size;
        r.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
        // The sRGB variant filters in linear light; the 3 is the index of the alpha channel, which
        // is already linear.
        if (kind == TextureKind::Color)
            stbir_resize_uint8_srgb(top.rgba.data(), w, h, 0, r.rgba.data(), size, size, 0, 4, 3, 0);
        else
            stbir_resize_uint8(top.rgba.data(), w, h, 0, r.rgba.data(), size, size, 0, 4);
        top = std::move(r);
    }
    TexturePixels t;
    t.levels.push_back(std::move(top));
    build_mips(t, kind);
    return t;
}

}  // namespace eng
