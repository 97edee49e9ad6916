/*
 * Ties the tutorial overlay to a stored flag: TutorEnd writes it and Awake reads it.
 */
#include "game/player/PlayerController.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/services/store.h"

namespace game {

void PlayerController::describe(eng::Describe<PlayerController>& d) {
    RUBBLE_FIELD(d, tutor);
    RUBBLE_METHOD(d, TutorEnd);
}

void PlayerController::Awake() {
    // A missing key reads as 0, so the overlay is left as the scene has it until 1 is stored.
    if (eng::engine().store().GetInt("Tut", 0) == 1)
        if (eng::Object* t = tutor.get()) t->set_active(false);
}

void PlayerController::TutorEnd() { eng::engine().store().SetInt("Tut", 1); }

}  // namespace game
