/*
 * Hands the PropScatter component type to the engine's type registry.
 */
#include "game/world/register_world.h"

#include "engine/data/type_registry.h"
#include "game/world/PropScatter.h"

namespace game {

void register_world() { RUBBLE_REGISTER(PropScatter); }

}  // namespace game
