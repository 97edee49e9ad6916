#include "game/ui/Volume.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "game/settings/scenesettings.h"

namespace game {

void Volume::describe(eng::Describe<Volume>& d) { RUBBLE_FIELD(d, AS); }

void Volume::Awake() {
    eng::AudioSource* a = AS.get();
    if (!a) return;
    a->volume = scenesettings::FXV;
    // Slightly high for the first frame only; from then on the pitch is the time scale.
    a->pitch = eng::time().scale() * 1.3f;
}

void Volume::Update() {
    if (eng::AudioSource* a = AS.get()) a->pitch = eng::time().scale();
}

}  // namespace game
