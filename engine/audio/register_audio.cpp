/*
 * Registers the two audio components, AudioSource and AudioListener, with the engine's type
 * registry.
 */
#include "engine/audio/register_audio.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/data/type_registry.h"

namespace eng {

void register_audio() {
    RUBBLE_REGISTER(AudioSource);
    RUBBLE_REGISTER(AudioListener);
}

}  // namespace eng
