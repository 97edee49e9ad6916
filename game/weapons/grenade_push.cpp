/*
 * Turns a direction into a force that grows as the physics step shrinks.
 */
#include "game/weapons/grenade_push.h"

#include "engine/core/engine.h"

namespace game {

// A step of 0.02 gives a factor of 2300, 0.01 gives 4600.
eng::vec3 grenade_push(const eng::vec3& forward) { return forward * (2300.f / (eng::time().fixed_step() * 50.f)); }

}  // namespace game
