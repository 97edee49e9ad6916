#include "game/register_game.h"

#include "engine/app/register_engine.h"
#include "game/settings/scenesettings.h"

namespace game {

void register_game() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::register_engine();
    register_settings();
}

}  // namespace game
