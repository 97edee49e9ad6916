#pragma once
// Joint strength rules shared by blocks and fragments: hold factors by join type and the
// factor of the destruction detail level.

namespace game {

// Join types (material classes) with a meaning of their own.
inline constexpr int kNeverJoins = -1;
inline constexpr int kStone = 0;
inline constexpr int kWood = 1;
inline constexpr int kJoinsAny = 9;

// Hold factor of a block's joints: stone 1.5, wood 0.5, every other type 1.
float hold_factor(int join_type);
// Joint strength factor of the detail level: 0.75, 0.82, 0.95 for levels 0, 1, 2; 1 otherwise.
float level_factor(int type);
// Partner rule of blocks and fragments: equal types join, or any type when our own is 9;
// wood joins wood only under the same parent (`same_parent`).
bool partners(int own_type, int other_type, bool same_parent);

}  // namespace game
