#pragma once
// The OpenAL Soft audio device.
#include <memory>

namespace eng {
class AudioDevice;
}

namespace eng::al {

// Opens the default output. Without one (no sound card, no sound server) it logs one message and
// returns nullptr: the game then runs silent.
std::unique_ptr<AudioDevice> open_audio();

}  // namespace eng::al
