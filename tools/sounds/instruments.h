#pragma once
// The music's synthesised instruments. Each renders one note into a Mix at a time in seconds.
#include <vector>

#include "audio.h"

// Stereo buses the instruments write into; the music mixes them down at the end.
struct Mix {
    Mix(size_t frames, double period);
    size_t frames;
    double period;                         // s; the piece repeats after this, so must every note
    std::vector<float> dry_l, dry_r;       // straight to the master
    std::vector<float> duck_l, duck_r;     // pads and bass: pumped by the kick
    std::vector<float> verb_l, verb_r;     // reverb send
    std::vector<float> echo_l, echo_r;     // ping-pong delay send
    std::vector<float> duck_gain;          // per frame, written by the kick
};

// Warm chord of detuned saws through a slowly breathing low-pass; `length` s before release.
void play_pad(Mix& m, double start, double length, const std::vector<int>& notes, float gain);

// Plucky low saw with a sine an octave below; `length` s gate.
void play_bass(Mix& m, double start, double length, int note, float gain);

// Bell-like FM pluck; `pan` -1..1, `brightness` 0..1.
void play_pluck(Mix& m, double start, int note, float gain, float pan, float brightness);

// Soft singing lead with delayed vibrato; `length` s before release.
void play_lead(Mix& m, double start, double length, int note, float gain);

void play_kick(Mix& m, double start, float gain);
void play_snare(Mix& m, double start, float gain);
void play_hat(Mix& m, double start, float gain, bool open);
void play_shaker(Mix& m, double start, float gain);
