#pragma once
// Lets the layers below render find a scene's main camera through the engine's view.
namespace eng {

class Engine;

// The main camera is the render world's: the enabled camera with the highest depth.
void install_main_camera(Engine& engine);

}  // namespace eng
