/*
 * Turns wheel and number-button input into a weapon choice.
 */
#include "game/weapons/weapon_choice.h"

#include <string>

#include "engine/input/input.h"

namespace game {

// Weapons count from 1 here, and both ends wrap round.
int wheel_weapon(int weapon, float wheel) {
    if (wheel > 0) return weapon >= kGunWeapons ? 1 : weapon + 1;
    if (wheel < 0) return weapon <= 1 ? kGunWeapons : weapon - 1;
    return weapon;
}

int wheel_in_pack(int index, float wheel, int count) {
    if (count <= 0 || wheel == 0) return index;
    const int step = wheel > 0 ? 1 : -1;
    // The added count keeps the remainder from going negative: index 0 stepped down among 4 gives
    // 3.
    return ((index + step) % count + count) % count;
}

// With no button held, the current weapon stays.
int number_weapon(const eng::Input& input, int weapon) {
    // Tested in order, so the highest held button wins.
    for (int i = 1; i <= kGunWeapons; ++i)
        if (input.GetButton(std::to_string(i))) weapon = i;
    return weapon;
}

}  // namespace game
