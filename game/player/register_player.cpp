#include "game/player/register_player.h"

#include "engine/data/type_registry.h"
#include "game/player/JoyController.h"
#include "game/player/Jost.h"
#include "game/player/LookRotator.h"
#include "game/player/NavTarget.h"
#include "game/player/PlayerController.h"
#include "game/player/Rotate.h"
#include "game/player/UIRotator.h"

namespace game {

void register_player() {
    eng::register_type<Jost>("Jost");
    eng::register_type<JoyController>("JoyController");
    eng::register_type<PlayerController>("PlayerController");
    eng::register_type<LookRotator>("LookRotator");
    eng::register_type<UIRotator>("UIRotator");
    eng::register_type<Rotate>("Rotate");
    eng::register_type<NavTarget>("NavTarget");
}

}  // namespace game
