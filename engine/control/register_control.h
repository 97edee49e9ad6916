#pragma once
// Registers the gameplay controllers: first-person controller, mouse rotator, animator, and the
// control-scheme switch.
namespace eng {
void register_control();
}
