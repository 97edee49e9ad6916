// Earth thrown up and falling back: a soft low whoosh and a hiss of sand and grit raining down.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"

Audio make_ground_dust() {
    const size_t n = at(1.8);
    std::vector<float> x(n, 0.0f);
    Rng rng(909);
    Svf whoosh_a, whoosh_b, hiss_f;
    OnePole grain_f;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float noise = white(rng);
        float whoosh = whoosh_b.low(whoosh_a.low(noise, 450.0f), 300.0f) * attack_decay(t, 0.12f, 0.45f) * 4.0f;
        // Sand falls as a stream of tiny grains: noise gated by faster noise.
        float grains = std::fabs(grain_f.low(white(rng), 90.0f)) * 14.0f;
        float hiss = hiss_f.band(noise, 2800.0f, 0.8f) * grains * attack_decay(t - 0.15f, 0.25f, 0.6f) * 0.5f;
        x[i] = whoosh + hiss;
    }
    add_reverb(x, 0.6f, 0.6f, 0.3f);
    Audio a{1, std::move(x)};
    fade_out(a, 0.5);
    normalise(a, 0.75f);
    return a;
}
