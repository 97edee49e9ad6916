// Explosions: a sharp crack, a noise body whose brightness falls away, a pitched-down thump,
// a rolling low rumble, debris pattering down, an echo off the hills and a reverb.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

namespace {

struct Blast {
    float seconds;
    float thump_from, thump_to, thump_tau;   // Hz, Hz, s
    float body_tau;                          // s
    float cutoff_from, cutoff_to;            // Hz
    float rumble, rumble_tau;                // gain, s
    int debris;                              // crackle grains
    float echo_delay, echo_gain;             // s, gain
    uint64_t seed;
};

Audio explode(const Blast& b) {
    const size_t n = at(b.seconds);
    std::vector<float> x(n, 0.0f);
    Rng rng(b.seed);
    Svf crack_f, body_f, roar_f, rumble_a, rumble_b;
    OnePole wobble_f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float noise = white(rng);
        float crack = crack_f.high(noise, 1500.0f) * attack_decay(t, 0.0008f, 0.012f) * 1.2f;
        float cutoff = sweep(t, b.cutoff_from, b.cutoff_to, 0.6f * b.body_tau);
        float body = body_f.low(noise, cutoff, 0.9f) * attack_decay(t, 0.004f, b.body_tau) * 1.6f;
        phase += double(sweep(t, b.thump_from, b.thump_to, 0.45f * b.thump_tau)) / kRate;
        float thump = std::tanh(1.8f * float(std::sin(kTwoPi * phase)) * attack_decay(t, 0.003f, b.thump_tau));
        // The roar: the low-mid bulk of the blast that gives it weight on small speakers.
        float roar = roar_f.band(noise, 320.0f, 0.7f) * attack_decay(t, 0.01f, 1.3f * b.body_tau) * 2.2f;
        float wobble = 0.55f + 30.0f * std::fabs(wobble_f.low(white(rng), 4.0f));
        float rumble = rumble_b.low(rumble_a.low(white(rng), 160.0f), 110.0f) *
                       attack_decay(t, 0.12f, b.rumble_tau) * wobble * b.rumble;
        x[i] = crack + body + roar + 0.9f * thump + rumble;
    }
    // Debris pattering down, mostly early.
    for (int g = 0; g < b.debris; ++g) {
        float start = 0.12f + std::pow(rng.uniform(), 2.0f) * b.seconds * 0.6f;
        float length = rng.range(0.004f, 0.025f), centre = rng.range(700.0f, 4500.0f);
        float gain = 0.5f * std::exp(-start / (0.25f * b.seconds)) * rng.range(0.2f, 1.0f);
        Svf f;
        size_t s0 = at(start), len = at(length * 4);
        for (size_t k = 0; k < len && s0 + k < n; ++k) {
            float t = float(k) / kRate;
            x[s0 + k] += f.band(white(rng), centre, 3.0f) * attack_decay(t, 0.001f, length) * gain * 3.0f;
        }
    }
    // One dull echo off the hills.
    std::vector<float> echo(n, 0.0f);
    OnePole echo_f;
    size_t d = at(b.echo_delay);
    for (size_t i = d; i < n; ++i) echo[i] = echo_f.low(x[i - d], 700.0f) * b.echo_gain;
    for (size_t i = 0; i < n; ++i) x[i] += echo[i];
    add_reverb(x, 0.8f, 0.6f, 0.5f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.35 * b.seconds);
    normalise(a, 0.89f);
    return a;
}

}  // namespace

Audio make_explosion_small() {
    return explode({1.6f, 150.0f, 50.0f, 0.18f, 0.18f, 5000.0f, 300.0f, 1.2f, 0.4f, 60, 0.23f, 0.2f, 101});
}

Audio make_explosion_large() {
    return explode({3.6f, 95.0f, 30.0f, 0.45f, 0.4f, 3500.0f, 220.0f, 2.6f, 1.4f, 140, 0.42f, 0.3f, 202});
}
