#pragma once
// Our own random numbers: library distributions differ between versions, and the
// fragment sets must come out the same on every machine.
#include <cstdint>
#include <string_view>

// splitmix64: tiny, fast, and well mixed.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state_;
};

// FNV-1a over a name, mixed with a number: gives every (shape, detail, variant) its own stream.
inline uint64_t stream_seed(uint64_t seed, std::string_view name, uint64_t n) {
    uint64_t h = 0xcbf29ce484222325ull ^ seed;
    for (char c : name) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    h = (h ^ n) * 0x100000001b3ull;
    return h;
}
