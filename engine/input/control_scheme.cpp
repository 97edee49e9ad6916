/*
 * Maps the control option to a scheme and the scheme to Input settings; the scheme itself is not
 * stored but read back from the mouse-as-touch flag.
 */
#include "engine/input/control_scheme.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {

ControlScheme choose_control_scheme(const std::string& option, bool touch_screen) {
    // An explicit option outranks the touch screen; case matters, so "Touch" throws.
    if (option == "desktop") return ControlScheme::Desktop;
    if (option == "touch") return ControlScheme::Touch;
    if (option.empty()) return touch_screen ? ControlScheme::Touch : ControlScheme::Desktop;
    throw std::invalid_argument("unknown control scheme " + eng::quoted(option) + " (desktop or touch)");
}

void apply_control_scheme(Input& input, ControlScheme scheme) {
    input.set_mouse_as_touch(scheme == ControlScheme::Touch);
    // Going back to desktop does not lock the cursor again.
    if (scheme == ControlScheme::Touch) input.set_cursor_locked(false);
}

ControlScheme control_scheme(const Input& input) {
    return input.mouse_as_touch() ? ControlScheme::Touch : ControlScheme::Desktop;
}

const char* control_scheme_name(ControlScheme scheme) {
    return scheme == ControlScheme::Touch ? "touch" : "desktop";
}

}  // namespace eng
