#pragma once
// Registers the desktop control components: first-person controller, mouse rotator, animator,
// and the control-scheme switch.
namespace eng {
void register_input();
}
