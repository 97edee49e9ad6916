#pragma once
// What the player looks through: the screen's size and the scene's main camera. The app fills
// it in; render and audio read it, so neither needs input or the renderer's scene system.
#include <functional>

#include "engine/core/math.h"

namespace eng {

class Scene;
class Transform;

struct View {
    // Drawable size in pixels (the headless default until a window reports its own).
    glm::ivec2 screen{1920, 1080};
    // Pose of `scene`'s main camera, or null when it has none or no hook is installed.
    std::function<Transform*(Scene& scene)> main_camera;
};

}  // namespace eng
