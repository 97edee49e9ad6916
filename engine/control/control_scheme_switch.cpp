/*
 * On Awake, asks the input which control scheme is running, then deactivates the other scheme's
 * objects and activates its own.
 */
#include "engine/control/control_scheme_switch.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/control_scheme.h"

namespace eng {

void ControlSchemeSwitch::describe(Describe<ControlSchemeSwitch>& d) {
    RUBBLE_FIELD(d, desktop);
    RUBBLE_FIELD(d, touch);
}

void ControlSchemeSwitch::Awake() {
    // Any scheme other than Desktop counts as touch.
    const bool on_desktop = control_scheme(engine().input()) == ControlScheme::Desktop;
    // Hide first, so that no two players are ever active together.
    for (const auto& o : on_desktop ? touch : desktop)
        if (o) o->set_active(false);
    // Running last, this leaves an object listed in both active.
    for (const auto& o : on_desktop ? desktop : touch)
        if (o) o->set_active(true);
}

}  // namespace eng
