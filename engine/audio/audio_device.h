#pragma once
// A sound backend (OpenAL), handed to the engine by the app; the silent one keeps only the state.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioWorld;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Once per frame: brings the voices in line with the world's sources and listener.
    virtual void update(const AudioWorld& world) = 0;
};

// No sound: headless runs, tests, and machines without an output. It still keeps count of what
// it would have played, so tests can hear the game.
class NullAudioDevice final : public AudioDevice {
public:
    // One voice sounding at the last update.
    struct Voice {
        std::string clip;    // the clip's asset path
        float gain = 0;      // source volume times the listener's master volume
        bool loop = false;
    };

    void update(const AudioWorld& world) override;

    // Times a clip was started (each Play counts once), since the device was made.
    int starts(const std::string& clip) const;
    // Every start, of any clip.
    int total_starts() const { return total_starts_; }
    // Voices at the last update, gain 0 included (a muted source still runs).
    const std::vector<Voice>& voices() const { return voices_; }

private:
    std::unordered_map<uint64_t, uint64_t> serials_;   // source id -> last play serial seen
    std::map<std::string, int> starts_;
    int total_starts_ = 0;
    std::vector<Voice> voices_;
};

}  // namespace eng
