/*
 * Tilts a rotation slightly at random by nudging two quaternion components.
 */
#include "game/weapons/scatter.h"

#include "engine/core/engine.h"

namespace game {

eng::quat scattered(const eng::quat& rotation, float scat) {
    eng::quat q = rotation;
    const float s = scat / 1000;
    q.x += eng::random().range(-s, s);
    q.y += eng::random().range(-s, s);
    // The shifts change the quaternion's length, and a rotation needs length 1.
    return glm::normalize(q);
}

}  // namespace game
