/*
 * Hands the player component classes to the type registry in one call. A class added to the list
 * needs its header included above and a describe function to name its exposed fields and methods.
 */
#include "game/player/register_player.h"

#include "engine/data/type_registry.h"
#include "game/player/JoyController.h"
#include "game/player/Jost.h"
#include "game/player/LookRotator.h"
#include "game/player/NavTarget.h"
#include "game/player/Orbit.h"
#include "game/player/PlayerController.h"
#include "game/player/Rotate.h"
#include "game/player/UIRotator.h"

namespace game {

void register_player() {
    RUBBLE_REGISTER(Jost);
    RUBBLE_REGISTER(JoyController);
    RUBBLE_REGISTER(PlayerController);
    RUBBLE_REGISTER(LookRotator);
    RUBBLE_REGISTER(UIRotator);
    RUBBLE_REGISTER(Rotate);
    RUBBLE_REGISTER(NavTarget);
    RUBBLE_REGISTER(Orbit);
}

}  // namespace game
