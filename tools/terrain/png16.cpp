/*
 * Assembles a complete PNG in memory and writes it to disk in one go. The samples become filtered
 * rows, the rows are compressed into a single data chunk, and each chunk gets its length and
 * checksum on the way in.
 */
#include "png16.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

// From stb_image_write, which keeps it out of its public header.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace {

// Table-driven CRC-32, with the table built on the first call. Inverting on entry and exit lets an
// earlier result be passed as crc to continue over more data.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// The length counts the data alone, while the checksum covers the type and the data, hence n + 4
// bytes from start.
void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
    put_be32(out, uint32_t(n));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    put_be32(out, crc32(out.data() + start, n + 4));
}

}  // namespace

// Expects at least w * h samples; the count is not checked here.
bool write_png16(const std::filesystem::path& path, int w, int h, const std::vector<uint16_t>& samples) {
    // Each row: filter byte 0 (none), then big-endian samples as PNG requires.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 2 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            uint16_t v = samples[size_t(y) * size_t(w) + size_t(x)];
            raw.push_back(uint8_t(v >> 8));
            raw.push_back(uint8_t(v & 0xFF));
        }
    }
    int packed_len = 0;
    // The returned buffer belongs to this function and is freed below, once its bytes have been
    // copied into png.
    unsigned char* packed = stbi_zlib_compress(raw.data(), int(raw.size()), &packed_len, 8);
    if (!packed) return false;

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, uint32_t(w));
    put_be32(header, uint32_t(h));
    header.insert(header.end(), {16, 0, 0, 0, 0});   // 16-bit, greyscale, deflate, no filter set, no interlace
    chunk(png, "IHDR", header.data(), header.size());
    chunk(png, "IDAT", packed, size_t(packed_len));
    chunk(png, "IEND", nullptr, 0);
    std::free(packed);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out.flush());
}
