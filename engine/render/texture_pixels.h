#pragma once
// Texture images made ready for upload: decoded, turned right way up, resized, with every mip level.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// What a texture holds decides how its mips average.
enum class TextureKind {
    Color,      // sRGB colour with linear alpha: averaged in linear light
    NormalMap,  // tangent-space normals: averaged, then made unit length again
};

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the bottom (v = 0 first), as GL expects
};

struct TexturePixels {
    std::vector<MipLevel> levels;  // full size first, down to 1 x 1
};

// Decodes an image file. `size` > 0 resizes to size x size first. Throws std::runtime_error naming
// the file when it cannot be read.
TexturePixels load_texture_pixels(const std::string& file, TextureKind kind, int size = 0);
// Builds the mip chain below levels[0] (which must be set).
void build_mips(TexturePixels& t, TextureKind kind);

}  // namespace eng
