/*
 * Runs the engine's registration and then that of each game area, so component types and the
 * settings dump section are in place.
 */
#include "game/register_game.h"

#include "engine/app/register_engine.h"
#include "game/destruction/register_destruction.h"
#include "game/editor/register_editor.h"
#include "game/language/register_language.h"
#include "game/maps/register_maps.h"
#include "game/player/register_player.h"
#include "game/prompts/register_prompts.h"
#include "game/settings/scenesettings.h"
#include "game/ui/register_hud.h"
#include "game/weapons/register_weapons.h"
#include "game/world/register_world.h"

namespace game {

void register_game() {
    static bool done = false;
    // Later calls stop here, so the executable and tests can each call this without registering
    // anything twice.
    if (done) return;
    done = true;
    eng::register_engine();
    register_settings();
    register_player();
    register_hud();
    register_destruction();
    register_weapons();
    register_editor();
    register_maps();
    register_prompts();
    register_world();
    register_language();
}

}  // namespace game
