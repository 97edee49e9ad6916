// Light hits of blocks and fragments: a dull stone knock, a dry wooden tap, a glass tink. They
// play for slow hits and in a collapse's long tail, so they are short and peak lower than the
// heavy impacts.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_knock_stone() {
    const size_t n = at(0.35);
    std::vector<float> x(n, 0.0f);
    Rng rng(616);
    Svf body_f, grit_f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        phase += double(sweep(t, 240.0f, 150.0f, 0.02f)) / kRate;
        float thud = float(std::sin(kTwoPi * phase)) * attack_decay(t, 0.001f, 0.03f);
        float noise = white(rng);
        float body = body_f.low(noise, 1400.0f) * attack_decay(t, 0.0008f, 0.018f) * 1.2f;
        float grit = grit_f.band(noise, 3200.0f, 1.2f) * attack_decay(t, 0.0005f, 0.01f);
        x[i] = thud + body + grit;
    }
    // A few grains falling off after the knock.
    for (int g = 0; g < 6; ++g) {
        float start = 0.015f + rng.uniform() * 0.12f;
        float centre = rng.range(2000.0f, 5500.0f), gain = rng.range(0.1f, 0.3f);
        Svf f;
        size_t s0 = at(start);
        for (size_t k = 0; k < at(0.012) && s0 + k < n; ++k) {
            float t = float(k) / kRate;
            x[s0 + k] += f.band(white(rng), centre, 4.0f) * attack_decay(t, 0.0004f, 0.003f) * gain * 4.0f;
        }
    }
    add_reverb(x, 0.35f, 0.6f, 0.18f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.1);
    normalise(a, 0.6f);
    return a;
}

Audio make_knock_wood() {
    const size_t n = at(0.3);
    std::vector<float> x(n, 0.0f);
    Rng rng(717);
    // The plank's modes a little higher and damped faster than a heavy hit's: a small piece.
    const float modes[][3] = {{260, 0.045f, 0.8f}, {610, 0.03f, 0.7f}, {1090, 0.02f, 0.5f}, {1720, 0.014f, 0.3f}};
    Svf tap_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float s = 0;
        for (const auto& m : modes) s += std::sin(float(kTwoPi) * m[0] * t) * decay(t, m[1]) * m[2];
        float tap = tap_f.band(white(rng), 2800.0f, 1.0f) * attack_decay(t, 0.0004f, 0.005f);
        x[i] = s * std::min(1.0f, t / 0.0008f) + 0.7f * tap;
    }
    add_reverb(x, 0.3f, 0.5f, 0.15f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.08);
    normalise(a, 0.6f);
    return a;
}

Audio make_tink_glass() {
    const size_t n = at(0.6);
    std::vector<float> x(n, 0.0f);
    Rng rng(818);
    Svf hit_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        x[i] = hit_f.high(white(rng), 4000.0f) * attack_decay(t, 0.0003f, 0.008f) * 0.8f;
    }
    // A handful of bright rings: a pane knocked, or a shard landing.
    for (int s = 0; s < 7; ++s) {
        float start = std::pow(rng.uniform(), 2.0f) * 0.2f;
        float base = rng.range(2800.0f, 6500.0f), tau = rng.range(0.03f, 0.09f);
        float gain = rng.range(0.3f, 0.6f) * std::exp(-start / 0.15f);
        const float ratios[3] = {1.0f, rng.range(1.4f, 1.6f), rng.range(2.2f, 2.8f)};
        size_t s0 = at(start);
        for (size_t k = 0; k < at(tau * 5) && s0 + k < n; ++k) {
            float t = float(k) / kRate;
            float v = 0;
            for (int r = 0; r < 3; ++r) v += std::sin(float(kTwoPi) * base * ratios[r] * t) * decay(t, tau / float(r + 1));
            x[s0 + k] += v * gain * std::min(1.0f, t / 0.0003f);
        }
    }
    add_reverb(x, 0.4f, 0.3f, 0.25f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.15);
    normalise(a, 0.55f);
    return a;
}
