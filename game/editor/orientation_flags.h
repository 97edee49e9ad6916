#pragma once
// How a turned ghost or block is classified: which axes count as turned, the three flags that
// steer positioning, and which of a block's two attach-face sets fits the editor's flags.
#include <array>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Per axis x, y, z: whether the angle about it counts as turned.
using TurnedAxes = std::array<bool, 3>;

// The orientation flags (named as on the editor; a block keeps its own copy).
struct TurnFlags {
    bool uperrt = false;  // turned about the forward axis: stands on its side
    bool sidrt = false;   // footprint turned by 90° about the vertical
    bool cicrot = false;  // every other turned state

    friend bool operator==(const TurnFlags&, const TurnFlags&) = default;
};

// An angle counts as turned when it lies more than 1° past a multiple of 180 (so 179.9 counts).
bool angle_turned(float degrees);
// The axes a rotation counts as turned about, from its Euler angles (z, then x, then y).
TurnedAxes turned_axes(const glm::quat& rotation);
// The flags for the turned axes; all clear when none is turned.
TurnFlags turn_flags(const TurnedAxes& axes);
// Whether a block placed this way stands with its alternative faces turned by +90° about their
// right axis, so that its own faces match its orientation.
bool faces_turned_when_placed(const TurnedAxes& axes);

// Which attach-face set a block shows for the editor's flags `upp` (uperrt) and `perp` (sidrt),
// given the block's own flags.
struct FaceChoice {
    int shown = 0;                          // 0: the matching set, 1: the alternative set
    std::optional<bool> alternative_turned;  // where the alternative set must stand; none: as it is
};
FaceChoice choose_faces(bool upp, bool perp, const TurnFlags& block);

}  // namespace game
