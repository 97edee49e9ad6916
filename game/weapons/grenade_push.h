#pragma once
// The push a gun gives a grenade.
#include "engine/core/math.h"

namespace game {

// Force along `forward` (added once, over one physics step) that gives the same momentum
// whatever the physics step: forward * 2300 / (step * 50).
eng::vec3 grenade_push(const eng::vec3& forward);

}  // namespace game
