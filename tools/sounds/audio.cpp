/*
 * Shapes a finished float buffer in place and encodes it as a WAV file. The sound generators fade
 * first and normalise afterwards, so the peak is measured on what the fade leaves. write_wav only
 * reads the buffer.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

void normalise(Audio& a, float peak) {
    float top = 0;
    for (float s : a.samples) top = std::max(top, std::fabs(s));
    // An empty or all-zero buffer stops here, before the division below.
    if (top <= 0) return;
    for (float& s : a.samples) s *= peak / top;
}

void fade_out(Audio& a, double seconds) {
    size_t frames = a.samples.size() / size_t(a.channels);
    size_t n = std::min(frames, at(seconds));
    for (size_t f = frames - n; f < frames; ++f) {
        // The squared gain falls from 1 to (1/n)^2 on the last frame; when n is 0 the loop never
        // runs, so nothing divides by zero.
        float g = float(frames - f) / float(n);
        for (int c = 0; c < a.channels; ++c) a.samples[f * size_t(a.channels) + size_t(c)] *= g * g;
    }
}

namespace {

void put16(std::ofstream& out, uint16_t v) {
    char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.write(b, 4);
}

}  // namespace

bool write_wav(const std::filesystem::path& path, const Audio& a) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t data_bytes = uint32_t(a.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 gives 36.
    put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);   // PCM
    put16(out, uint16_t(a.channels));
    put32(out, kRate);
    put32(out, uint32_t(kRate * a.channels * 2));
    put16(out, uint16_t(a.channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, data_bytes);
    std::vector<char> bytes(a.samples.size() * 2);
    for (size_t i = 0; i < a.samples.size(); ++i) {
        // Clamping first keeps the cast in range: 1.5 becomes 32767 and -1 becomes -32767.
        auto v = int16_t(std::lround(std::clamp(a.samples[i], -1.0f, 1.0f) * 32767.0f));
        bytes[2 * i] = char(uint16_t(v) & 0xFF);
        bytes[2 * i + 1] = char(uint16_t(v) >> 8);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing brings out buffered write errors, so they too return false.
    return bool(out.flush());
}
