/*
 * Finds or makes a scene's render world and picks and orders its cameras by depth.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/render/camera.h"

namespace eng {

RenderWorld& RenderWorld::of(Scene& scene) {
    if (RenderWorld* w = scene.system<RenderWorld>()) return *w;
    return scene.add_system(std::make_unique<RenderWorld>());
}

Camera* RenderWorld::main_camera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

std::vector<Camera*> RenderWorld::cameras_in_draw_order() const {
    // Sorts a copy, so the list itself keeps its order, which main_camera() uses to settle ties.
    std::vector<Camera*> out(cameras.begin(), cameras.end());
    // Stable, so cameras of equal depth are drawn in list order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace eng
