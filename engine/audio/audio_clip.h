#pragma once
// Sound clips: WAV files read into 16-bit samples, shared by every source that plays them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class LoadContext;

// Immutable once shared.
struct AudioClip {
    std::string name;                // asset path
    int channels = 1;                // 1 mono, 2 stereo
    int sample_rate = 44100;         // frames per second
    std::vector<int16_t> samples;    // interleaved frames

    // Playing time at pitch 1, seconds.
    double length() const;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// Reads a PCM WAV file (8, 16, 24 or 32-bit integer, or 32-bit float; mono or stereo).
// Throws LoadError naming `name` when the file is missing, unreadable or not such a WAV file.
AudioClip read_wav_file(const std::string& file, const std::string& name);
// Clip by asset path ("gen/sounds/boom.wav"), loaded once per engine; throws LoadError as above.
AudioClipRef load_audio_clip(const std::string& asset_path);

// Scene files name a clip by its asset path.
void read_value(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx);
nlohmann::json write_value(const AudioClipRef& v);

}  // namespace eng
