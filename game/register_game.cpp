#include "game/register_game.h"

#include "engine/app/register_engine.h"
#include "game/player/register_player.h"
#include "game/settings/scenesettings.h"
#include "game/ui/register_hud.h"

namespace game {

void register_game() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::register_engine();
    register_settings();
    register_player();
    register_hud();
}

}  // namespace game
