#pragma once
// A sound backend (OpenAL); without one the engine is silent and sources only keep their state.
#include <memory>

namespace eng {

class AudioWorld;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Once per frame: brings the voices in line with the world's sources and listener.
    virtual void update(const AudioWorld& world) = 0;
};

// Installs the process's audio device (nullptr: silence). The device lives until replaced.
void set_audio_device(std::unique_ptr<AudioDevice> device);
AudioDevice* audio_device();

}  // namespace eng
