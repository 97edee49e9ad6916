#pragma once
// Sample buffers and writing them as WAV files.
#include <filesystem>
#include <vector>

constexpr int kRate = 44100;   // samples per second, every sound

// Float samples in about [-1, 1]; stereo is interleaved left, right.
struct Audio {
    int channels = 1;
    std::vector<float> samples;
};

// Seconds to a sample count.
inline size_t at(double seconds) { return size_t(seconds * kRate + 0.5); }

// Scales so the loudest sample reaches `peak` (e.g. 0.89 = -1 dBFS); silence stays silence.
void normalise(Audio& a, float peak);

// Fades the last `seconds` out to zero, so one-shot sounds end without a click.
void fade_out(Audio& a, double seconds);

// Writes 16-bit PCM WAV at kRate; false if the file cannot be written.
bool write_wav(const std::filesystem::path& path, const Audio& a);
