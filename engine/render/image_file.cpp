/*
 * Moves RGBA8 pictures between memory and image files through stb, turning its failure results
 * into exceptions, and can reverse the row order in place.
 */
#include "engine/render/image_file.h"

#include <cstring>
#include <stdexcept>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace eng {

void write_png(const std::string& file, const PixelImage& image) {
    // The buffer must hold exactly width * height * 4 bytes, since stb reads that many without
    // knowing the vector's size.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw std::runtime_error(file + ": no picture to write");
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
        throw std::runtime_error(file + ": cannot write the PNG file");
}

PixelImage read_image(const std::string& file) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver four channels whatever the file holds; n receives the file's
    // own count.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw std::runtime_error(file + ": cannot read: " + (why ? why : "unknown reason"));
    }
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

void flip_rows(PixelImage& image) {
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swapping stops at the middle: with height 5, rows 0 and 4 then 1 and 3 trade places, and row
    // 2 stays.
    for (int y = 0; y < image.height / 2; ++y) {
        uint8_t* a = image.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace eng
