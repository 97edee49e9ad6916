#include "engine/control/register_control.h"

#include "engine/control/animator.h"
#include "engine/control/control_scheme_switch.h"
#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/data/type_registry.h"

namespace eng {

void register_control() {
    register_type<FirstPersonController>("FirstPersonController");
    register_type<MouseRotator>("MouseRotator");
    register_type<Animator>("Animator");
    register_type<ControlSchemeSwitch>("ControlSchemeSwitch");
}

}  // namespace eng
