// Impacts of blocks and fragments: a gritty stone crunch, a hollow wooden knock, and glass
// shattering into a shower of tinkling shards.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_impact_stone() {
    const size_t n = at(0.7);
    std::vector<float> x(n, 0.0f);
    Rng rng(606);
    Svf crunch_f, body_f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        // The pitch moves, so phase is summed in cycles sample by sample; multiplying t by the
        // current pitch would give the wrong glide.
        phase += double(sweep(t, 130.0f, 70.0f, 0.03f)) / kRate;
        float thud = float(std::sin(kTwoPi * phase)) * attack_decay(t, 0.002f, 0.05f);
        // One noise value drives both body and crunch. Each draw also advances the generator that
        // the grit uses later, so adding or removing one here changes every pebble.
        float noise = white(rng);
        float body = body_f.low(noise, 900.0f) * attack_decay(t, 0.001f, 0.04f) * 1.5f;
        float crunch = crunch_f.band(noise, 2200.0f, 0.9f) * attack_decay(t, 0.001f, 0.025f) * 1.4f;
        x[i] = thud + body + crunch;
    }
    // Grit and pebbles ticking down after the hit.
    for (int g = 0; g < 26; ++g) {
        // The power crowds the ticks toward the hit: a draw of 0.5 starts at about 0.12 s, where
        // an even spread would give 0.185 s.
        float start = 0.01f + std::pow(rng.uniform(), 1.7f) * 0.35f;
        float centre = rng.range(1200.0f, 5000.0f), gain = rng.range(0.1f, 0.5f) * std::exp(-start / 0.15f);
        // A new filter for each tick, so no ringing carries over from the one before.
        Svf f;
        size_t s0 = at(start);
        for (size_t k = 0; k < at(0.02) && s0 + k < n; ++k) {
            float t = float(k) / kRate;
            x[s0 + k] += f.band(white(rng), centre, 4.0f) * attack_decay(t, 0.0005f, 0.004f) * gain * 4.0f;
        }
    }
    add_reverb(x, 0.45f, 0.6f, 0.25f);
    Audio a{1, std::move(x)};
    // The reverb tail is cut at the buffer's end, so the fade has to follow the reverb to hide the
    // cut.
    fade_out(a, 0.2);
    normalise(a, 0.85f);
    return a;
}

Audio make_impact_wood() {
    const size_t n = at(0.55);
    std::vector<float> x(n, 0.0f);
    Rng rng(707);
    // Resonant modes of a plank: a few damped partials, not harmonic.
    const float modes[][3] = {{182, 0.1f, 0.8f}, {417, 0.07f, 0.8f}, {738, 0.05f, 0.7f}, {1163, 0.035f, 0.5f}, {1710, 0.025f, 0.35f}};
    Svf hollow_f, tap_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float s = 0;
        // Each mode holds frequency in Hz, decay time in seconds and gain; the higher ones die
        // sooner, which leaves the low knock ringing.
        for (const auto& m : modes) s += std::sin(float(kTwoPi) * m[0] * t) * decay(t, m[1]) * m[2];
        float noise = white(rng);
        float hollow = hollow_f.band(noise, 520.0f, 2.5f) * attack_decay(t, 0.002f, 0.06f) * 2.0f;
        float tap = tap_f.band(noise, 2500.0f, 1.0f) * attack_decay(t, 0.0005f, 0.006f);
        // decay() starts at full level, so the 1 ms ramp gives the partials a softer onset. The
        // two noise layers have attacks of their own.
        x[i] = s * std::min(1.0f, t / 0.001f) + hollow + 0.6f * tap;
    }
    add_reverb(x, 0.4f, 0.5f, 0.2f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.15);
    normalise(a, 0.85f);
    return a;
}

Audio make_impact_glass() {
    const size_t n = at(1.5);
    std::vector<float> x(n, 0.0f);
    Rng rng(808);
    Svf hit_f, crash_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float noise = white(rng);
        float hit = hit_f.high(noise, 2500.0f) * attack_decay(t, 0.0005f, 0.02f) * 1.2f;
        float crash = crash_f.high(noise, 3500.0f) * attack_decay(t, 0.003f, 0.22f) * 0.45f;
        x[i] = hit + crash;
    }
    // Shards: short, bright, inharmonic rings, thick at first and then fewer and fewer.
    for (int s = 0; s < 110; ++s) {
        // A draw of 0.5 lands at about 0.24 s, not 0.55 s, which makes the shower dense early on.
        float start = std::pow(rng.uniform(), 2.2f) * 1.1f;
        float base = rng.range(2200.0f, 7500.0f), tau = rng.range(0.02f, 0.12f);
        // Later shards are quieter, but keep at least 35% of the gain drawn for them.
        float gain = rng.range(0.15f, 0.5f) * (0.35f + 0.65f * std::exp(-start / 0.3f));
        // Braces evaluate from left to right, so the two ratios are drawn in a fixed order and the
        // sound stays repeatable.
        const float ratios[3] = {1.0f, rng.range(1.35f, 1.6f), rng.range(2.1f, 2.9f)};
        size_t s0 = at(start);
        // Five time constants bring a ring down to under 1%. A late, long shard could still run
        // past the buffer (1.1 s + 0.6 s against 1.5 s), so the second test is needed.
        for (size_t k = 0; k < at(tau * 5) && s0 + k < n; ++k) {
            float t = float(k) / kRate;
            float v = 0;
            // Overtones fade two and three times as fast as the base, so a shard starts bright and
            // ends as a plain tone.
            for (int r = 0; r < 3; ++r) v += std::sin(float(kTwoPi) * base * ratios[r] * t) * decay(t, tau / float(r + 1));
            x[s0 + k] += v * gain * std::min(1.0f, t / 0.0004f);
        }
    }
    add_reverb(x, 0.5f, 0.3f, 0.3f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.3);
    normalise(a, 0.8f);
    return a;
}
