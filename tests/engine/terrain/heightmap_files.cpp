/*
 * Encodes height samples in memory as PNG or raw bytes and writes the result to disk. For a PNG
 * the samples become rows of big-endian bytes, the rows go into a zlib stream of stored blocks,
 * and that stream is wrapped in checksummed chunks. Nothing is compressed, so no compression
 * library is needed.
 */
#include "tests/engine/terrain/heightmap_files.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace test {

namespace {

// Bitwise CRC-32 over the bytes from index from to the end.
uint32_t crc32(const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c ^= bytes[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG and the zlib checksum need it: 0x01020304 becomes 01 02 03
// 04.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is noted after the length
    // is written. type must have at least four characters.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32(png, start));
}

}  // namespace

void write_png16(const std::filesystem::path& file, int width, int height, const std::vector<uint16_t>& samples) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            // samples must hold at least width * height values, as the index is not checked.
            const uint16_t v = samples[static_cast<size_t>(y * width + x)];
            raw.push_back(static_cast<uint8_t>(v >> 8));
            raw.push_back(static_cast<uint8_t>(v & 0xFF));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        // A stored block has a 16-bit length, hence the cap of 65535. A 5 x 5 image makes 5 * (1 +
        // 10) = 55 raw bytes and fits in one block.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
        // An empty image still gets one final block of length zero, then the loop ends.
        if (n == 0) break;
    }
    // Adler-32 of the uncompressed bytes, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {16, 0, 0, 0, 0});  // 16-bit, greyscale, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
}

void write_r16(const std::filesystem::path& file, const std::vector<uint16_t>& samples) {
    std::string bytes;
    for (uint16_t v : samples) {
        // Low byte first and no header: 13000, or 0x32C8, is stored as C8 32.
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace test
