/*
 * Stateless lookups that turn join types and the detail level into strength factors and decide who
 * may join.
 */
#include "game/destruction/join_rules.h"

#include "game/settings/scenesettings.h"

namespace game {

float hold_factor(int join_type) {
    if (join_type == kStone) return scenesettings::StoneHoldForce;
    if (join_type == kWood) return scenesettings::WoodHoldForce;
    return scenesettings::AllHoldForce;
}

float level_factor(int type) {
    switch (type) {
        case 0: return 0.75f;
        case 1: return 0.82f;
        case 2: return 0.95f;
        default: return 1.f;
    }
}

bool partners(int own_type, int other_type, bool same_parent) {
    // The rule is one-sided for mixed types: own 9 accepts 3, but own 3 refuses 9.
    if (own_type == other_type) return own_type != kWood || same_parent;
    return own_type == kJoinsAny;
}

}  // namespace game
