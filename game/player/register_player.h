#pragma once
// Registers the joystick, movement, look and motion components.
namespace game {
void register_player();
}
