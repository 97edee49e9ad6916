#pragma once
// Image files the engine writes and reads itself (screenshots, generated pictures).
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// RGBA8 pixels, rows from the top (the UI's Image component is another thing).
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes a PNG; throws std::runtime_error naming the file when it cannot be written.
void write_png(const std::string& file, const PixelImage& image);
// Reads any image stb_image knows as RGBA8; throws std::runtime_error naming the file.
PixelImage read_image(const std::string& file);
// Flips the rows in place (GL reads pixels bottom row first).
void flip_rows(PixelImage& image);

}  // namespace eng
