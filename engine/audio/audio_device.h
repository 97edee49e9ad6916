#pragma once
// A sound backend (OpenAL), handed to the engine by the app; the silent one keeps only the state.
namespace eng {

class AudioWorld;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Once per frame: brings the voices in line with the world's sources and listener.
    virtual void update(const AudioWorld& world) = 0;
};

// No sound: headless runs, tests, and machines without an output.
class NullAudioDevice final : public AudioDevice {
public:
    void update(const AudioWorld&) override {}
};

}  // namespace eng
