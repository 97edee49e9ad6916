#include "engine/audio/register_audio.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/data/type_registry.h"

namespace eng {

void register_audio() {
    register_type<AudioSource>("AudioSource");
    register_type<AudioListener>("AudioListener");
}

}  // namespace eng
