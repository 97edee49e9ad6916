#pragma once
// A sound emitter on an object: plays a clip, in 3D at the object's position or flat.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

template <class T>
class Describe;

class AudioSource final : public Component {
public:
    AudioClipRef clip;          // what plays
    float volume = 1;           // 0..1
    float pitch = 1;            // playback speed factor (also raises the tone)
    bool loop = false;
    bool playOnAwake = true;    // starts playing when the object comes alive (or is activated)
    float spatialBlend = 1;     // 0 flat (same everywhere), 1 positioned in 3D
    float minDistance = 1;      // world units within which the sound is at full volume
    float maxDistance = 500;    // world units beyond which it gets no quieter

    AudioSource();
    // A copy plays nothing until it is played itself.
    AudioSource(const AudioSource& other);

    // Starts the clip from the beginning (again, if it was playing).
    void Play();
    void Stop();
    // True from Play until the clip ends (a looping clip until Stop or the object leaves).
    bool is_playing() const;
    // Seconds of the clip played so far (real time × pitch).
    double play_position() const;

    // Backend use: grows on every Play, so a device restarts its voice.
    uint64_t play_serial() const { return play_serial_; }
    bool play_requested() const { return playing_; }
    // Unique for the run; devices key their voices by it.
    uint64_t id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<AudioSource>& d);

private:
    uint64_t id_;
    uint64_t play_serial_ = 0;
    bool playing_ = false;
    double started_real_ = 0;
};

}  // namespace eng
