// The rocket: an ignition pop with a rising whoosh as it leaves, and the motor's roar as a
// seamless loop for the flight.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_rocket_launch() {
    const size_t n = at(1.6);
    std::vector<float> x(n);
    Rng rng(303);
    Svf pop_f, whoosh_f, roar_f;
    OnePole flutter_f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float noise = white(rng);
        phase += double(sweep(t, 240.0f, 70.0f, 0.03f)) / kRate;
        float pop = float(std::sin(kTwoPi * phase)) * attack_decay(t, 0.002f, 0.07f) +
                    pop_f.low(noise, 2500.0f) * attack_decay(t, 0.001f, 0.04f);
        // The whoosh rises as the rocket speeds up, then sinks as it gets away.
        float centre = 350.0f + 2300.0f * smoothstep(0.0f, 0.4f, t) - 1100.0f * smoothstep(0.5f, 1.6f, t);
        float env = std::min(1.0f, t / 0.06f) * (t < 0.45f ? 1.0f : std::exp(-(t - 0.45f) / 0.4f));
        float flutter = 0.75f + 12.0f * std::fabs(flutter_f.low(white(rng), 40.0f));
        float whoosh = whoosh_f.band(noise, centre, 1.3f) * env * 1.4f;
        float roar = roar_f.low(noise, 700.0f) * env * flutter * 0.9f;
        x[i] = 0.9f * pop + whoosh + roar;
    }
    add_reverb(x, 0.6f, 0.5f, 0.35f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.4);
    normalise(a, 0.8f);
    return a;
}

Audio make_rocket_flight() {
    // Filters run over the buffer twice and only the second pass is kept, so the end flows
    // into the start; every modulation repeats a whole number of times per loop.
    constexpr double kSeconds = 2.0;
    const size_t n = at(kSeconds);
    Rng rng(404);
    std::vector<float> noise(n), x(n);
    for (float& s : noise) s = white(rng);
    constexpr int kFlutterPoints = 90;
    std::vector<float> flutter(kFlutterPoints);
    for (float& f : flutter) f = rng.uniform();
    std::vector<float> pops(n, 0.0f);
    for (int p = 0; p < 70; ++p) {
        size_t s0 = size_t(rng.uniform() * float(n));
        float gain = rng.range(0.2f, 1.0f);
        for (size_t k = 0; k < at(0.006); ++k) {
            pops[(s0 + k) % n] += gain * std::exp(-float(k) / (0.0012f * kRate)) * (k % 2 ? -1.0f : 1.0f);
        }
    }
    Svf low_f, band_f, hiss_f, pop_f;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            float pos = float(i) / float(n) * kFlutterPoints;
            int k = int(pos);
            float w = pos - float(k);
            w = w * w * (3 - 2 * w);
            float jitter = flutter[size_t(k) % kFlutterPoints] * (1 - w) + flutter[size_t(k + 1) % kFlutterPoints] * w;
            float amp = 0.8f + 0.25f * jitter + 0.07f * std::sin(2.0f * kPi * 30.0f * t);
            float s = low_f.low(noise[i], 900.0f) * 1.1f + band_f.band(noise[i], 2100.0f, 1.4f) * 0.6f +
                      hiss_f.high(noise[i], 6000.0f) * 0.08f;
            float crackle = pop_f.band(pops[i], 1800.0f, 1.0f) * 0.5f;
            if (pass == 1) x[i] = s * amp + crackle;
        }
    }
    Audio a{1, std::move(x)};
    normalise(a, 0.7f);
    return a;
}
