#pragma once
// Synthesis building blocks: noise, envelopes, oscillators, filters and a reverb.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "audio.h"
#include "tools/common/rng.h"

constexpr float kPi = 3.14159265f;
constexpr double kTwoPi = 6.283185307179586;

// Hermite ramp from 0 at e0 to 1 at e1.
inline float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// White noise in [-1, 1).
inline float white(Rng& rng) { return rng.uniform() * 2.0f - 1.0f; }

// Exponential decay with time constant `tau` seconds.
inline float decay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }

// Linear attack of `a` seconds, then exponential decay with time constant `tau`.
inline float attack_decay(float t, float a, float tau) {
    if (t < 0) return 0.0f;
    return t < a ? t / a : std::exp(-(t - a) / tau);
}

// Exponential glide from `from` to `to` with time constant `tau`: pitch and cutoff sweeps.
inline float sweep(float t, float from, float to, float tau) { return to + (from - to) * std::exp(-t / tau); }

// MIDI note number to Hz.
inline float note_hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// State-variable filter (trapezoidal): stays stable while its cutoff moves every sample.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, float hz, float q) {
        float g = std::tan(kPi * std::min(hz, 0.45f * kRate) / kRate), k = 1.0f / q;
        float a1 = 1.0f / (1.0f + g * (g + k)), a2 = g * a1, a3 = g * a2;
        float v3 = x - ic2_;
        float v1 = a1 * ic1_ + a2 * v3, v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    float low(float x, float hz, float q = 0.707f) { return process(x, hz, q).low; }
    float band(float x, float hz, float q) { return process(x, hz, q).band; }
    float high(float x, float hz, float q = 0.707f) { return process(x, hz, q).high; }

private:
    float ic1_ = 0, ic2_ = 0;
};

// One-pole low-pass: gentle smoothing, brown-ish noise.
class OnePole {
public:
    float low(float x, float hz) {
        y_ += (1.0f - std::exp(-2.0f * kPi * hz / kRate)) * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

// Band-limited sawtooth (polyBLEP), so high notes do not alias into hiss.
class Saw {
public:
    explicit Saw(float start_phase = 0) : phase_(start_phase) {}
    float next(float hz) {
        float inc = hz / kRate;
        phase_ += inc;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        float y = 2.0f * phase_ - 1.0f;
        if (phase_ < inc) {
            float t = phase_ / inc;
            y -= t + t - t * t - 1.0f;
        } else if (phase_ > 1.0f - inc) {
            float t = (phase_ - 1.0f) / inc;
            y -= t * t + t + t + 1.0f;
        }
        return y;
    }

private:
    float phase_;
};

// Stereo Schroeder-Moorer reverb (eight damped combs, four all-passes per side).
class Reverb {
public:
    // `room` 0..1 sets the tail length, `damp` 0..1 how fast highs die away.
    Reverb(float room, float damp);
    // Processes one frame; returns the wet signal only.
    std::array<float, 2> process(float left, float right);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    std::array<Comb, 16> combs_;
    std::array<Allpass, 8> allpasses_;
    float feedback_, damp_;
};

// Runs a mono buffer through the reverb and mixes `wet` of it back in.
void add_reverb(std::vector<float>& mono, float room, float damp, float wet);
