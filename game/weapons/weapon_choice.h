#pragma once
// Choosing the gun's weapon with the mouse wheel and the number buttons: one of the gun's own
// four, or, in a level with a weapon menu, one of the equipped weapon's pack.
namespace eng {
class Input;
}

namespace game {

// Weapons of the desktop gun: 1 rocket launcher, 2 to 4 grenades.
constexpr int kGunWeapons = 4;

// One step up for a positive wheel value, down for a negative one, wrapping 4 -> 1 and 1 -> 4.
int wheel_weapon(int weapon, float wheel);
// The same over a pack's weapons, 0-based: one step for the wheel's sign, wrapping both ways.
int wheel_in_pack(int index, float wheel, int count);
// The highest of the held buttons "1" to "4", else `weapon`.
int number_weapon(const eng::Input& input, int weapon);

}  // namespace game
