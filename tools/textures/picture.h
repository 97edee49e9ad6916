#pragma once
// Pixel buffers the generators fill, and turning them into PNG files.
#include <filesystem>
#include <vector>

#include "colour.h"

// Float grid that wraps at its borders, for heights and masks.
struct Field {
    int w = 0, h = 0;
    std::vector<float> v;
    Field() = default;
    Field(int width, int height, float fill = 0) : w(width), h(height), v(size_t(width) * size_t(height), fill) {}
    float& at(int x, int y) { return v[size_t(((y % h) + h) % h) * size_t(w) + size_t(((x % w) + w) % w)]; }
    float at(int x, int y) const { return v[size_t(((y % h) + h) % h) * size_t(w) + size_t(((x % w) + w) % w)]; }
};

// RGBA image with straight (not premultiplied) alpha.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> rgb;
    std::vector<float> alpha;
    Picture(int width, int height)
        : w(width), h(height), rgb(size_t(width) * size_t(height)), alpha(size_t(width) * size_t(height), 1.0f) {}
    size_t index(int x, int y) const { return size_t(((y % h) + h) % h) * size_t(w) + size_t(((x % w) + w) % w); }
};

// A material texture: colour plus the height field its normal map comes from.
struct Surface {
    Picture albedo;
    Field height;     // 0 = deepest, 1 = highest
    float bump;       // depth in pixels of a height step of 1; sets the normal map's strength
    Surface(int size, float bump_px) : albedo(size, size), height(size, size), bump(bump_px) {}
};

// Box blur with wrap-around, `passes` times (three passes come close to a Gaussian).
Field blur(const Field& f, int radius, int passes = 3);

// Darkens albedo where the height lies below its neighbourhood: mortar joints, pores, seams.
void shade_cavities(Surface& s, int radius, float amount);

// Bakes a soft light from the top left into the albedo, so relief reads even under flat light.
void bake_relief(Surface& s, float amount);

// Tangent-space normal map: red = slope toward image right, green = toward image top
// (OpenGL convention), blue = up; wraps like the texture.
Picture normal_map(const Surface& s);

// Writes an 8-bit RGBA PNG; false if the file cannot be written.
bool write_png(const std::filesystem::path& path, const Picture& p);
