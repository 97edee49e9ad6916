/*
 * Ties the desktop control components to names in the type registry; each string is written apart
 * from its type, so renaming a class leaves the registered name unchanged.
 */
#include "engine/input/register_input.h"

#include "engine/data/type_registry.h"
#include "engine/input/animator.h"
#include "engine/input/control_scheme_switch.h"
#include "engine/input/first_person_controller.h"
#include "engine/input/mouse_rotator.h"

namespace eng {

void register_input() {
    register_type<FirstPersonController>("FirstPersonController");
    register_type<MouseRotator>("MouseRotator");
    register_type<Animator>("Animator");
    register_type<ControlSchemeSwitch>("ControlSchemeSwitch");
}

}  // namespace eng
