#pragma once
// Writing 16-bit greyscale PNG files (stb only writes 8-bit ones).
#include <cstdint>
#include <filesystem>
#include <vector>

// Writes `samples` (w * h, row by row) as a 16-bit greyscale PNG; false if it cannot.
bool write_png16(const std::filesystem::path& path, int w, int h, const std::vector<uint16_t>& samples);
