/*
 * Keeps a silent record of playback: each update rebuilds the voice list from the world's playing
 * sources and counts a start when a source's play serial differs from the one remembered for its
 * id.
 */
#include "engine/audio/audio_device.h"

#include <unordered_set>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/core/math.h"

namespace eng {

void NullAudioDevice::update(const AudioWorld& world) {
    voices_.clear();
    std::unordered_set<uint64_t> seen;
    for (const AudioSource* s : world.sources) {
        if (!s->is_playing()) continue;
        seen.insert(s->id());
        // A new entry begins at 0 while a played source's serial is at least 1, so its first
        // sighting counts as a start.
        uint64_t& serial = serials_[s->id()];
        if (serial != s->play_serial()) {
            serial = s->play_serial();
            ++starts_[s->clip->name];
            ++total_starts_;
        }
        voices_.push_back({s->clip->name, clamp(s->volume, 0, 1) * AudioListener::volume(), s->loop});
    }
    // Forget sources that stopped or left, so the map stays the size of what plays.
    for (auto it = serials_.begin(); it != serials_.end();)
        it = seen.count(it->first) ? std::next(it) : serials_.erase(it);
}

int NullAudioDevice::starts(const std::string& clip) const {
    auto it = starts_.find(clip);
    return it == starts_.end() ? 0 : it->second;
}

}  // namespace eng
