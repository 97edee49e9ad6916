/*
 * Registers the control components by type; a further one needs its header included here and its
 * own line in register_control.
 */
#include "engine/control/register_control.h"

#include "engine/control/animator.h"
#include "engine/control/control_scheme_switch.h"
#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/data/type_registry.h"

namespace eng {

void register_control() {
    RUBBLE_REGISTER(FirstPersonController);
    RUBBLE_REGISTER(MouseRotator);
    RUBBLE_REGISTER(Animator);
    RUBBLE_REGISTER(ControlSchemeSwitch);
}

}  // namespace eng
