/*
 * Turns one 64-bit state into random numbers, points and rotations. The helpers all draw through
 * next_u32, so the seed and the sequence of calls fix the results.
 */
#include "engine/core/random.h"

#include <cmath>

namespace eng {

void Random::set_seed(uint64_t seed) {
    seed_ = seed;
    state_ = seed;
}

uint32_t Random::next_u32() {
    // splitmix64: fast, good enough for gameplay, identical on every platform.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float Random::range(float lo, float hi) {
    // Dividing by 2^32 - 1 lets the largest draw give exactly 1, so hi can be reached.
    const double u = next_u32() / 4294967295.0;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Scales the draw instead of taking a remainder: for lo 5 and hi 15 the span is 10, and a draw
    // of 2^31 gives 5 + 5 = 10.
    return static_cast<int>(lo + static_cast<int64_t>((static_cast<uint64_t>(next_u32()) * span) >> 32));
}

vec3 Random::inside_unit_sphere() {
    for (;;) {
        const vec3 v(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        // Rejects points in the cube's corners, so the number of draws varies.
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

vec3 Random::on_unit_sphere() {
    for (;;) {
        const vec3 v = inside_unit_sphere();
        const float l = glm::length(v);
        if (l > 1e-4f) return v / l;
    }
}

quat Random::rotation() {
    const float u1 = value(), u2 = range(0.f, 6.2831853f), u3 = range(0.f, 6.2831853f);
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(quat(a * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace eng
