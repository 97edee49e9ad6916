#pragma once
// The game's one random source; seedable so that runs repeat.
#include <cstdint>

#include "engine/core/math.h"

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ull) { set_seed(seed); }
    void set_seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Uniform in [lo, hi], both ends included.
    float range(float lo, float hi);
    // Uniform integer in [lo, hi), hi excluded; lo when hi <= lo.
    int range(int lo, int hi);
    // Uniform in [0, 1].
    float value() { return range(0.f, 1.f); }
    vec3 inside_unit_sphere();
    vec3 on_unit_sphere();
    quat rotation();
    uint32_t next_u32();

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

}  // namespace eng
