#pragma once
// The UI drawn with Dear ImGui over the 3D frame in the desktop window.
namespace eng {

// Joins the window backend through its hooks: draws every canvas after the scene, feeds typed
// text to the field being edited, and connects the system clipboard. Call before the window
// opens; the null build does nothing.
void install_imgui_ui();
// Whether the machine has a touch screen, asked of SDL's video part (started for the question and
// stopped again); false without a display. The touch scheme is the default where it is true.
bool touch_screen_present();

}  // namespace eng
