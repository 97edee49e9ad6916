/*
 * Tracks playback by the clock alone: Play stores the real time and raises a serial, and both
 * position and playing state are worked out from the time elapsed since. Between OnEnable and
 * OnDisable the source is listed in its scene's AudioWorld, through which the audio device reads
 * it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_world.h"
#include "engine/core/engine.h"
#include "engine/data/type_registry.h"

namespace eng {

namespace {
uint64_t next_id() {
    static std::atomic<uint64_t> n{0};
    return ++n;
}
double now() { return has_engine() ? engine().time().real() : 0; }
}  // namespace

void AudioSource::describe(Describe<AudioSource>& d) {
    RUBBLE_FIELD(d, clip);
    RUBBLE_FIELD(d, volume);
    RUBBLE_FIELD(d, pitch);
    RUBBLE_FIELD(d, loop);
    RUBBLE_FIELD(d, playOnAwake);
    RUBBLE_FIELD(d, spatialBlend);
    RUBBLE_FIELD(d, minDistance);
    RUBBLE_FIELD(d, maxDistance);
    RUBBLE_METHOD(d, Play);
    RUBBLE_METHOD(d, Stop);
}

AudioSource::AudioSource() : id_(next_id()) {}

// Playback fields keep their defaults, and the fresh id keeps the copy's voice apart from the
// original's.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      id_(next_id()) {}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    ++play_serial_;
    started_real_ = now();
}

void AudioSource::Stop() { playing_ = false; }

double AudioSource::play_position() const {
    if (!playing_) return 0;
    const double t = (now() - started_real_) * std::max(pitch, 0.f);
    if (!clip) return 0;
    const double len = clip->length();
    // At pitch 2, 3 s after Play, a 4 s clip gives t = 6: looping wraps it to 2, otherwise it
    // holds at 4.
    if (loop && len > 0) return std::fmod(t, len);
    return std::min(t, len);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return (now() - started_real_) * std::max(pitch, 0.f) < clip->length();
}

void AudioSource::OnEnable() {
    AudioWorld::of(scene()).sources.add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    AudioWorld::of(scene()).sources.remove(this);
}

}  // namespace eng
