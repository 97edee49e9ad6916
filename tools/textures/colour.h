#pragma once
// Small colour and scalar helpers shared by the generators. Colours are sRGB-ish in [0, 1].
#include <algorithm>
#include <cmath>
#include <cstdint>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// Colour from 0xRRGGBB.
inline Rgb hex(uint32_t c) {
    return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f};
}

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float fract(float x) { return x - std::floor(x); }

// Signed wrapped difference a - b on a ring of length n: the shortest way round.
inline float wrap_delta(float a, float b, float n) {
    float d = std::fmod(a - b, n);
    if (d > n * 0.5f) d -= n;
    if (d < -n * 0.5f) d += n;
    return d;
}
