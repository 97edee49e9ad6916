#pragma once
// The OpenAL Soft audio device.
namespace eng::al {

// Opens the default output and installs it as the engine's audio device. Without one (no sound
// card, no sound server) it logs one message and the game runs silent. Returns whether sound is on.
bool open_audio();

}  // namespace eng::al
