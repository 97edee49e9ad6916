#pragma once
// Writes small heightmap files for the terrain tests: 16-bit grey PNG and raw little-endian.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace test {

// A 16-bit greyscale PNG of width x height samples, rows in order (uncompressed deflate blocks).
void write_png16(const std::filesystem::path& file, int width, int height, const std::vector<uint16_t>& samples);
// Raw 16-bit little-endian samples.
void write_r16(const std::filesystem::path& file, const std::vector<uint16_t>& samples);

}  // namespace test
