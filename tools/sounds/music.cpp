// The background music: 20 bars at 100 BPM in A minor (48 s). Section A sets up pads, plucked
// arpeggios, bass and a light beat; section B adds the melody and a backbeat; section C breaks
// down and builds back into A. The whole piece is rendered twice in a row and the second pass
// kept, so echoes and reverb tails from the end ring on into the start: the loop is seamless.
#include <cmath>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "instruments.h"

namespace {

constexpr double kBeat = 0.6;   // 100 BPM
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 20;
constexpr double kLength = kBars * kBar;

struct Chord {
    std::vector<int> pad;   // MIDI notes, voiced close together so changes glide
    int root;               // bass note
};

const Chord kAm{{57, 64, 69, 72}, 45}, kF{{53, 60, 65, 69}, 41}, kC{{55, 60, 64, 67}, 48}, kG{{55, 62, 67, 71}, 43},
    kE{{52, 59, 64, 68}, 40};

const Chord* const kProgression[kBars] = {&kAm, &kF, &kC, &kG, &kAm, &kF, &kC, &kG, &kF, &kG,
                                          &kAm, &kAm, &kF, &kG, &kC, &kE, &kAm, &kF, &kC, &kG};

struct Note {
    int midi;
    double beats;
};

// The melody of section B, bar by bar (4 beats each).
const std::vector<std::vector<Note>> kMelody = {
    {{72, 1}, {69, 0.5}, {72, 0.5}, {77, 1.5}, {76, 0.5}},
    {{74, 1}, {71, 1}, {74, 1}, {79, 1}},
    {{76, 2}, {72, 1}, {69, 1}},
    {{71, 1}, {72, 1}, {76, 2}},
    {{81, 1.5}, {79, 0.5}, {77, 1}, {76, 1}},
    {{74, 1}, {76, 0.5}, {74, 0.5}, {71, 2}},
    {{72, 1}, {76, 1}, {79, 1.5}, {76, 0.5}},
    {{71, 1}, {68, 1}, {76, 2}},
};

void arrange(Mix& m, double offset, Rng& rng) {
    auto human = [&](float g) { return g * rng.range(0.85f, 1.0f); };
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = *kProgression[bar];
        const double t0 = offset + bar * kBar;
        const bool a = bar < 8, b = bar >= 8 && bar < 16, breakdown = bar >= 16;

        play_pad(m, t0, kBar, c.pad, breakdown ? 0.55f : b ? 0.38f : 0.45f);

        // Bass: long notes to open, eighths once the groove is in.
        if (bar < 4 || bar == 18) {
            play_bass(m, t0, 2 * kBeat * 0.95, c.root, 0.34f);
            play_bass(m, t0 + 2 * kBeat, 2 * kBeat * 0.95, c.root, 0.3f);
        } else if (bar != 16 && bar != 17) {
            static const int kOctave[8] = {0, 0, 12, 0, 0, 0, 12, 7};
            for (int e = 0; e < 8; ++e) {
                int note = c.root + (b || bar == 19 ? kOctave[e] : (e == 6 ? 12 : 0));
                play_bass(m, t0 + e * kBeat / 2, kBeat / 2 * 0.8, note, human(e % 2 ? 0.26f : 0.32f));
            }
        }

        // Plucked arpeggio an octave above the pad.
        static const int kArp[16] = {0, 1, 2, 3, 1, 2, 3, 2, 0, 1, 2, 3, 3, 2, 1, 2};
        int steps = b ? 8 : 16;
        for (int s = 0; s < steps; ++s) {
            int tone = c.pad[size_t(kArp[s * 16 / steps])] + 12;
            float bright = breakdown ? 0.2f + 0.8f * float((bar - 16) * 16 + s) / 64.0f : a ? 0.55f : 0.4f;
            float gain = (s % 4 == 0 ? 0.24f : 0.17f) * (b ? 0.8f : 1.0f);
            play_pluck(m, t0 + s * kBar / steps, tone, human(gain), s % 2 ? 0.45f : -0.45f, bright);
        }

        if (b) {
            double t = t0;
            for (const Note& n : kMelody[size_t(bar - 8)]) {
                play_lead(m, t, n.beats * kBeat * 0.9, n.midi, human(0.3f));
                t += n.beats * kBeat;
            }
        }

        // Drums.
        for (int beat = 0; beat < 4; ++beat) {
            double tb = t0 + beat * kBeat;
            bool four_floor = b || bar == 19;
            if ((a && (beat % 2 == 0 || bar >= 4)) || four_floor || (bar == 18 && beat % 2 == 0)) {
                play_kick(m, tb, beat == 0 ? 0.95f : 0.85f);
            }
            if (a && bar >= 4 && beat == 3) play_kick(m, tb + kBeat / 2, 0.6f);
            if (b && beat % 2 == 1) play_snare(m, tb, human(0.55f));
            if (a && bar >= 4 && beat % 2 == 1) play_snare(m, tb, human(0.28f));
            for (int h = 0; h < 2; ++h) {
                bool open = b && beat == 3 && h == 1;
                float g = breakdown ? 0.16f : (h == 1 ? 0.3f : 0.2f);
                if (bar != 16 || beat >= 2) play_hat(m, tb + h * kBeat / 2, human(g), open);
            }
            for (int q = 0; q < 4; ++q) play_shaker(m, tb + q * kBeat / 4, human(q == 2 ? 0.2f : 0.12f));
        }
        // A snare roll in the last bar pulls the loop back to its start.
        if (bar == 19) {
            for (int s = 8; s < 16; ++s) play_snare(m, t0 + s * kBeat / 4, 0.15f + 0.35f * float(s - 8) / 8.0f);
        }
    }
}

}  // namespace

Audio make_music_loop() {
    const size_t loop = at(kLength), frames = 2 * loop + at(4.0);
    Mix m(frames, kLength);
    Rng rng(2024);
    arrange(m, 0.0, rng);
    Rng again(2024);   // same choices on the second pass
    arrange(m, kLength, again);

    // Ping-pong delay of a dotted eighth, darkened on every repeat.
    const size_t d = at(kBeat * 0.75);
    std::vector<float> el(frames), er(frames);
    OnePole fl, fr;
    for (size_t i = 0; i < frames; ++i) {
        float back_l = i >= d ? er[i - d] : 0.0f, back_r = i >= d ? el[i - d] : 0.0f;
        el[i] = m.echo_l[i] + fl.low(back_l, 3500.0f) * 0.38f;
        er[i] = fr.low(back_r, 3500.0f) * 0.38f + m.echo_r[i] * 0.3f;
    }
    Reverb verb(0.85f, 0.45f);
    Audio out{2, std::vector<float>(2 * loop)};
    for (size_t i = 0; i < frames; ++i) {
        auto w = verb.process(m.verb_l[i] + 0.3f * el[i], m.verb_r[i] + 0.3f * er[i]);
        float l = m.dry_l[i] + m.duck_l[i] * m.duck_gain[i] + 0.6f * el[i] + 1.2f * w[0];
        float r = m.dry_r[i] + m.duck_r[i] * m.duck_gain[i] + 0.6f * er[i] + 1.2f * w[1];
        if (i >= loop && i < 2 * loop) {
            out.samples[2 * (i - loop)] = l;
            out.samples[2 * (i - loop) + 1] = r;
        }
    }
    // Gentle saturation rounds the drum peaks before the level is set.
    normalise(out, 1.0f);
    for (float& s : out.samples) s = std::tanh(1.6f * s) / std::tanh(1.6f);
    normalise(out, 0.89f);
    return out;
}
