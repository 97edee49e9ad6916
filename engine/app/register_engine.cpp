/*
 * Calls the register function of every module below, at most once per process; a static flag turns
 * later calls into no-ops.
 */
#include "engine/app/register_engine.h"

#include "engine/audio/register_audio.h"
#include "engine/control/register_control.h"
#include "engine/nav/register_nav.h"
#include "engine/particles/register_particles.h"
#include "engine/render/register_render.h"
#include "engine/terrain/register_terrain.h"
#include "engine/physics/register_physics.h"
#include "engine/ui/widgets.h"

namespace eng {

void register_engine() {
    static bool done = false;
    if (done) return;
    // Set before the modules run, so a nested call returns at once.
    done = true;
    // One line per engine module that has component types.
    register_physics();
    register_terrain();
    register_particles();
    register_ui();
    register_render();
    register_audio();
    register_nav();
    register_control();
}

}  // namespace eng
