/*
 * Sets the view's camera hook, which looks the camera up afresh on each call and gives null
 * without a render world or main camera.
 */
#include "engine/app/main_camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace eng {

void install_main_camera(Engine& engine) {
    engine.view().main_camera = [](Scene& scene) -> Transform* {
        RenderWorld* rw = scene.system<RenderWorld>();
        Camera* c = rw ? rw->main_camera() : nullptr;
        return c ? &c->transform() : nullptr;
    };
}

}  // namespace eng
