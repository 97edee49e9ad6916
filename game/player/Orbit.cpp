#include "game/player/Orbit.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"

namespace game {

void Orbit::describe(eng::Describe<Orbit>& d) { RUBBLE_FIELD(d, speed); }

void Orbit::Update() {
    // Real time: the menu's game speed must not change how fast the backdrop turns.
    const eng::quat q = eng::angle_axis(speed * eng::time().unscaled_delta(), eng::vec3(0, 1, 0));
    transform().set_rotation(q * transform().rotation());
}

}  // namespace game
