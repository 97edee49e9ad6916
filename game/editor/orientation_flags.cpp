/*
 * Reduces a rotation to three turned-or-not axes, looks up its flags in a table, and weighs them
 * against the editor's flags to choose a face set.
 */
#include "game/editor/orientation_flags.h"

#include <cmath>

#include "engine/core/math.h"

namespace game {

// fmod keeps the sign, so a negative angle never counts: 270 leaves 90 and is turned, -90 stays
// -90 and is not.
bool angle_turned(float degrees) { return std::fmod(degrees, 180.f) > 1.f; }

TurnedAxes turned_axes(const glm::quat& rotation) {
    const glm::vec3 e = eng::euler_angles(rotation);
    return {angle_turned(e.x), angle_turned(e.y), angle_turned(e.z)};
}

namespace {

// One row per combination of turned axes, indexed by x + 2y + 4z.
struct TurnRow {
    TurnFlags flags;
    bool faces_turned;
};
constexpr TurnRow kTurnTable[8] = {
    {{false, false, false}, false},  // none
    {{false, false, true}, false},   // x
    {{false, true, false}, true},    // y
    {{false, true, true}, false},    // x y
    {{true, false, false}, true},    // z
    {{false, true, true}, true},     // x z
    {{true, false, true}, false},    // y z
    {{false, false, true}, false},   // x y z
};

// Bools add as 0 or 1: y and z turned give 2 + 4 = 6, so the row order must not change.
const TurnRow& turn_row(const TurnedAxes& axes) { return kTurnTable[axes[0] + 2 * axes[1] + 4 * axes[2]]; }

}  // namespace

TurnFlags turn_flags(const TurnedAxes& axes) { return turn_row(axes).flags; }

bool faces_turned_when_placed(const TurnedAxes& axes) { return turn_row(axes).faces_turned; }

// Set 0 shows when upp equals uperrt and, if both are clear, perp equals sidrt. A block with no
// flags gets {1, true} for upp and {1, false} for perp alone.
FaceChoice choose_faces(bool upp, bool perp, const TurnFlags& block) {
    if (upp) {
        if (block.uperrt) return {0, std::nullopt};
        return {1, !block.cicrot};
    }
    if (block.uperrt) return {1, perp ? block.cicrot : !block.cicrot};
    if (perp) {
        if (block.sidrt) return {0, std::nullopt};
        return {1, block.cicrot};
    }
    if (block.sidrt) return {1, block.cicrot};
    return {0, std::nullopt};
}

}  // namespace game
