#include "game/register_game.h"

#include "game/settings/scenesettings.h"

namespace game {

void register_game() {
    static bool done = false;
    if (done) return;
    done = true;
    register_settings();
}

}  // namespace game
