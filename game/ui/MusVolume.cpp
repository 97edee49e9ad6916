/*
 * Gives an audio source the music volume once, at Start; Awake first falls back to the object's
 * own source when none is assigned.
 */
#include "game/ui/MusVolume.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "game/settings/scenesettings.h"

namespace game {

void MusVolume::describe(eng::Describe<MusVolume>& d) { RUBBLE_FIELD(d, AS); }

void MusVolume::Awake() {
    if (!AS) AS = get_component<eng::AudioSource>();
}

void MusVolume::Start() {
    if (eng::AudioSource* a = AS.get()) a->volume = scenesettings::MscV;
}

}  // namespace game
