#pragma once
// The UI drawn with Dear ImGui over the 3D frame in the desktop window.
#include <memory>

namespace eng {

class WindowUi;

// Draws every canvas after the scene and feeds typed text to the field being edited.
std::shared_ptr<WindowUi> make_imgui_ui();

}  // namespace eng
