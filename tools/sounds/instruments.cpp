/*
 * Renders single notes and drum hits by adding them into the shared buffers of a Mix, from the
 * frame of `start` up to m.frames at most. Dry sound, sound to be ducked, and the reverb and echo
 * sends are kept apart; the sends are only filled here, with no effect applied. Because notes add
 * up and the duck curve keeps a minimum, the order of calls does not matter beyond float rounding.
 * `start` is in seconds and must not be negative, since it becomes an unsigned frame index.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

// The duck curve starts at 1, meaning no ducking, because play_kick can only lower it.
Mix::Mix(size_t n, double loop)
    : frames(n), period(loop), dry_l(n), dry_r(n), duck_l(n), duck_r(n), verb_l(n), verb_r(n), echo_l(n), echo_r(n),
      duck_gain(n, 1.0f) {}

namespace {

// Equal-power pan: -1 left, 1 right.
void pan_gains(float pan, float& l, float& r) {
    // Maps -1..1 to a quarter turn, so l*l + r*r stays 1; the centre gives about 0.707 on each
    // side.
    float a = (pan + 1.0f) * 0.25f * kPi;
    l = std::cos(a);
    r = std::sin(a);
}

// A seed from the note's place in the piece, so every note has its own noise, and the same
// note gets the same noise on every pass.
uint64_t seed_at(const Mix& m, double start, uint64_t salt) {
    // The start is rounded to whole milliseconds: 0.5 s gives 500 * 7919 + salt. Each caller
    // passes its own salt, so a snare and a hat on the same beat do not share noise.
    return uint64_t(std::fmod(start, m.period) * 1000.0 + 0.5) * 7919u + salt;
}

}  // namespace

void play_pad(Mix& m, double start, double length, const std::vector<int>& notes, float gain) {
    constexpr double kRelease = 0.9;
    const size_t s0 = at(start), n = at(length + kRelease);
    Rng rng(seed_at(m, start, 1));
    for (size_t v = 0; v < notes.size(); ++v) {
        float hz = note_hz(float(notes[v]));
        // Random start phases keep the voices from lining up into one sharp edge at the onset.
        Saw a(rng.uniform()), b(rng.uniform());
        Svf fl, fr;
        // Seven cents, used upward for one saw and downward for the other; at 440 Hz they beat
        // about 3.5 times a second.
        float detune = std::pow(2.0f, 7.0f / 1200.0f);
        // Three notes land at -0.45, 0 and 0.45. The max keeps a single note from dividing by
        // zero.
        float pan = (float(v) / float(std::max<size_t>(1, notes.size() - 1)) - 0.5f) * 0.9f;
        float gl, gr;
        pan_gains(pan, gl, gr);
        for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
            float t = float(k) / kRate;
            float env = std::min(1.0f, t / 0.6f);
            if (t > length) env *= std::exp(-(t - float(length)) / 0.3f);
            // Ten slow breaths per pass of the piece.
            double when = std::fmod(start + double(t), m.period);
            // The phase follows the time in the piece, not in the note, so overlapping chords
            // breathe together. A whole number of cycles makes the end of the period meet its
            // start; the cutoff stays within 800 to 2000 Hz.
            float cutoff = 1400.0f + 600.0f * float(std::sin(kTwoPi * 10.0 * when / m.period));
            float sa = a.next(hz * detune), sb = b.next(hz / detune);
            // Each side leans on a different saw, so the detuning is also heard as width.
            float l = fl.low(sa * 0.7f + sb * 0.3f, cutoff), r = fr.low(sa * 0.3f + sb * 0.7f, cutoff);
            // Dividing by the number of notes keeps big chords from growing louder than small
            // ones.
            float g = env * gain / float(notes.size());
            m.duck_l[s0 + k] += l * g * gl * 1.4f;
            m.duck_r[s0 + k] += r * g * gr * 1.4f;
            m.verb_l[s0 + k] += l * g * 0.5f;
            m.verb_r[s0 + k] += r * g * 0.5f;
        }
    }
}

void play_bass(Mix& m, double start, double length, int note, float gain) {
    const size_t s0 = at(start), n = at(length + 0.08);
    float hz = note_hz(float(note));
    Saw saw;
    Svf f;
    double sub = 0;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        float env = std::min(1.0f, t / 0.004f) * (0.75f + 0.25f * decay(t, 0.1f));
        if (t > length) env *= std::exp(-(t - float(length)) / 0.02f);
        // Half the note's frequency, one octave down, added after the filter so that the cutoff
        // sweep leaves it alone.
        sub += double(hz) * 0.5 / kRate;
        float s = f.low(saw.next(hz), 220.0f + 1300.0f * decay(t, 0.07f), 1.1f) +
                  0.5f * float(std::sin(kTwoPi * sub));
        m.duck_l[s0 + k] += s * env * gain;
        m.duck_r[s0 + k] += s * env * gain;
    }
}

void play_pluck(Mix& m, double start, int note, float gain, float pan, float brightness) {
    const size_t s0 = at(start), n = at(1.0);
    float hz = note_hz(float(note)), gl, gr;
    pan_gains(pan, gl, gr);
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        // The modulation depth falls with time, so the pluck starts bright and ends near a pure
        // sine; brightness 0 starts it at 1, brightness 1 at 4.
        float index = (1.0f + 3.0f * brightness) * decay(t, 0.09f);
        // A modulator at twice the note puts the sidebands on odd multiples of it, so the tone
        // stays in tune.
        float mod = std::sin(float(kTwoPi) * 2.0f * hz * t);
        float s = std::sin(float(kTwoPi) * hz * t + index * mod) * attack_decay(t, 0.002f, 0.25f) * gain;
        m.dry_l[s0 + k] += s * gl;
        m.dry_r[s0 + k] += s * gr;
        m.echo_l[s0 + k] += s * gl * 0.4f;
        m.echo_r[s0 + k] += s * gr * 0.4f;
        m.verb_l[s0 + k] += s * 0.3f;
        m.verb_r[s0 + k] += s * 0.3f;
    }
}

void play_lead(Mix& m, double start, double length, int note, float gain) {
    const size_t s0 = at(start), n = at(length + 0.4);
    float hz = note_hz(float(note));
    double phase = 0;
    Svf f;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        // Vibrato of half a percent fades in between 0.15 and 0.5 s, so short notes stay steady.
        float vibrato = 1.0f + 0.005f * std::sin(float(kTwoPi) * 5.3f * t) * smoothstep(0.15f, 0.5f, t);
        phase += double(hz * vibrato) / kRate;
        float th = float(kTwoPi * phase);
        float s = std::sin(th) + 0.3f * std::sin(2 * th) + 0.12f * std::sin(3 * th);
        s = f.low(s, 2800.0f);
        float env = std::min(1.0f, t / 0.05f) * (0.8f + 0.2f * decay(t, 0.3f));
        // The extra 0.4 s rendered after `length` is five of these time constants, enough to fall
        // below 1%.
        if (t > length) env *= std::exp(-(t - float(length)) / 0.08f);
        s *= env * gain;
        m.dry_l[s0 + k] += s * 0.9f;
        m.dry_r[s0 + k] += s * 0.9f;
        m.echo_l[s0 + k] += s * 0.3f;
        m.echo_r[s0 + k] += s * 0.3f;
        m.verb_l[s0 + k] += s * 0.45f;
        m.verb_r[s0 + k] += s * 0.45f;
    }
}

void play_kick(Mix& m, double start, float gain) {
    const size_t s0 = at(start), n = at(0.45);
    double phase = 0;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        phase += double(sweep(t, 170.0f, 55.0f, 0.035f)) / kRate;
        float s = std::tanh(1.5f * float(std::sin(kTwoPi * phase))) * attack_decay(t, 0.001f, 0.2f) * gain;
        // A short beater click on top, so the kick cuts through on small speakers.
        s += 0.25f * std::sin(float(kTwoPi) * 3200.0f * t) * attack_decay(t, 0.0003f, 0.002f) * gain;
        m.dry_l[s0 + k] += s;
        m.dry_r[s0 + k] += s;
        // Pads and bass step aside under each kick.
        float duck = 1.0f - 0.45f * attack_decay(t, 0.005f, 0.14f);
        // Taking the minimum keeps overlapping kicks from stacking: the curve never drops below
        // 0.55. The kick's own gain plays no part, so a quiet kick ducks as deeply as a loud one.
        m.duck_gain[s0 + k] = std::min(m.duck_gain[s0 + k], duck);
    }
}

void play_snare(Mix& m, double start, float gain) {
    const size_t s0 = at(start), n = at(0.4);
    Rng rng(seed_at(m, start, 2));
    Svf hp, lp;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        // High-pass then low-pass leaves the noise mainly between 1200 and 7000 Hz; the 190 Hz
        // sine below supplies the drum's body.
        float noise = lp.low(hp.high(white(rng), 1200.0f), 7000.0f);
        float s = (0.9f * noise * decay(t, 0.11f) + 0.5f * std::sin(float(kTwoPi) * 190.0f * t) * decay(t, 0.05f)) *
                  std::min(1.0f, t / 0.001f) * gain;
        m.dry_l[s0 + k] += s * 0.95f;
        m.dry_r[s0 + k] += s;
        m.verb_l[s0 + k] += s * 0.5f;
        m.verb_r[s0 + k] += s * 0.5f;
    }
}

void play_hat(Mix& m, double start, float gain, bool open) {
    const float tau = open ? 0.14f : 0.025f;
    // Six time constants last 0.84 s open and 0.15 s closed, by which point the level is about
    // 0.25%.
    const size_t s0 = at(start), n = at(tau * 6);
    Rng rng(seed_at(m, start, 3));
    Svf hp;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        float s = hp.high(white(rng), 7500.0f) * attack_decay(t, 0.0005f, tau) * gain;
        m.dry_l[s0 + k] += s * 0.8f;
        m.dry_r[s0 + k] += s;
    }
}

void play_shaker(Mix& m, double start, float gain) {
    const size_t s0 = at(start), n = at(0.12);
    Rng rng(seed_at(m, start, 4));
    Svf bp;
    for (size_t k = 0; k < n && s0 + k < m.frames; ++k) {
        float t = float(k) / kRate;
        // An attack of 8 ms, against 0.5 ms for the hat, makes this a swish, not a tick.
        float s = bp.band(white(rng), 5500.0f, 1.5f) * attack_decay(t, 0.008f, 0.025f) * gain;
        m.dry_l[s0 + k] += s;
        // Leans left where the hat leans right, which keeps the two apart.
        m.dry_r[s0 + k] += s * 0.7f;
    }
}
