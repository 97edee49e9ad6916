#pragma once
// The two control schemes: desktop (mouse and keyboard, pointer lock) and touch (on-screen
// controls, where a held left mouse button counts as a touch).
#include <string>

namespace eng {

class Input;

enum class ControlScheme { Desktop, Touch };

// The scheme for a --controls value: "desktop", "touch", or empty to let the machine decide
// (touch only when it has a touch screen). Throws std::invalid_argument for anything else.
ControlScheme choose_control_scheme(const std::string& option, bool has_touch_screen);
// Makes `input` follow the scheme.
void apply_control_scheme(Input& input, ControlScheme scheme);
// The scheme `input` follows.
ControlScheme control_scheme(const Input& input);
// "desktop" or "touch".
const char* control_scheme_name(ControlScheme scheme);

}  // namespace eng
