// The grenade launcher's hollow "thoonk": a mechanical click, a low pop from the barrel, a
// puff of gas and a faint metallic ring.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_grenade_shot() {
    const size_t n = at(0.7);
    std::vector<float> x(n);
    Rng rng(505);
    Svf click_f, puff_f;
    double phase = 0;
    const float ring_hz[] = {2310.0f, 3720.0f, 5130.0f};
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float noise = white(rng);
        float click = click_f.high(noise, 3000.0f) * attack_decay(t, 0.0005f, 0.004f);
        phase += double(sweep(t, 190.0f, 72.0f, 0.04f)) / kRate;
        float pop = std::tanh(2.0f * float(std::sin(kTwoPi * phase)) * attack_decay(t - 0.004f, 0.003f, 0.075f));
        float puff = puff_f.low(noise, 1400.0f) * attack_decay(t - 0.004f, 0.004f, 0.05f) * 1.5f;
        float ring = 0;
        for (int k = 0; k < 3; ++k) {
            ring += std::sin(float(kTwoPi) * ring_hz[k] * t) * decay(t, 0.09f / float(k + 1)) / float(k + 1);
        }
        x[i] = 0.5f * click + pop + puff + 0.06f * ring;
    }
    add_reverb(x, 0.4f, 0.5f, 0.25f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.2);
    normalise(a, 0.8f);
    return a;
}
