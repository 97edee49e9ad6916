/*
 * Start draws one spin rate, and Update applies it in scaled game time.
 */
#include "game/player/Rotate.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"

namespace game {

void Rotate::describe(eng::Describe<Rotate>& d) { RUBBLE_FIELD(d, spd); }

// With spd 1 the range is -3 to 5, so some objects turn backwards.
void Rotate::Start() { rot = eng::random().range(spd - 4, spd + 4); }

void Rotate::Update() {
    const eng::quat q = eng::angle_axis(rot * eng::time().delta(), eng::vec3(1, 0, 0));
    transform().set_local_rotation(transform().local_rotation() * q);
}

}  // namespace game
