// A short, soft interface click: a tick with a little body under it.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_click() {
    const size_t n = at(0.06);
    std::vector<float> x(n);
    Rng rng(1010);
    Svf tick_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float tick = tick_f.band(white(rng), 4000.0f, 2.0f) * attack_decay(t, 0.0003f, 0.002f) * 2.0f;
        // The 900 Hz partial decays half as fast as the 2100 Hz one, so it outlasts it and forms
        // the body.
        float tone = std::sin(float(kTwoPi) * 2100.0f * t) * attack_decay(t, 0.0004f, 0.006f) +
                     0.6f * std::sin(float(kTwoPi) * 900.0f * t) * attack_decay(t, 0.0008f, 0.012f);
        x[i] = tick + tone;
    }
    Audio a{1, std::move(x)};
    fade_out(a, 0.02);
    // Runs last, so the peak is 0.5 however high tick and tone summed.
    normalise(a, 0.5f);
    return a;
}
