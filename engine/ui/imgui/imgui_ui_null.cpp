#include "engine/ui/imgui/imgui_ui.h"

namespace eng {

// No window, no UI drawing: the UI model runs on its own.
void install_imgui_ui() {}
bool touch_screen_present() { return false; }

}  // namespace eng
