#pragma once
// Our own random numbers, shared by the asset tools: the library distributions differ between
// versions, and the assets must come out the same on every machine.
#include <cstdint>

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
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }   // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(float p) { return uniform() < p; }

private:
    uint64_t state_;
};

// Stateless lattice hash, so any pixel of a noise can be computed on its own.
inline uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u + seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// hash2 as a float in [0, 1).
inline float hash_unit(int32_t x, int32_t y, uint32_t seed) {
    return float(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}
