#pragma once
// Where the ghost stands and a new block lands for a hit of the placement ray, in smart mode
// (a per-type grid on the ground, attach faces elsewhere) or simple mode (a square grid, lifted
// off the surface hit, shifted by the three offset sliders).
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/editor/orientation_flags.h"

namespace eng {
struct RaycastHit;
}

namespace game {

// Lowest height at which a block may be placed; the ghost looks valid only above it.
inline constexpr float kPlacementFloor = 10;

// What the placement ray hit, as positioning sees it.
struct PlacementHit {
    enum class Kind { Ground, AttachFace, Other };
    Kind kind = Kind::Other;
    glm::vec3 point{0};                // where the ray met the surface
    glm::vec3 normal{0, 1, 0};         // the surface normal there
    std::optional<glm::vec3> marker;   // an attach face's mark for the next block, if it has one
    // For an attach face on a block: the block's centre, the face's outward direction and the
    // block's half extent along it. Marks are laid out for a neighbour of the block's own type
    // and turn; these let a neighbour of another size or turn sit flush on the face instead.
    std::optional<glm::vec3> block_centre = std::nullopt;
    glm::vec3 face_normal{0};
    float block_half = 0;
};

// The measures of a block type positioning uses (see BuildObject).
struct TypeMeasures {
    float offsetX = 0.5f;       // half the smart grid pitch along x (pitch 2 × offsetX)
    float offsetZ = 0.5f;       // half the smart grid pitch along z
    float YnormalOffset = 1;    // size unit: simple grid cell 5 ×, lift, floor heights
    float rotoffsetX = 0;       // extra x shift when uperrt or sidrt is set
    float rotoffsetZ = 0;       // extra z shift when sidrt is set
    float height = 1;           // vertical scale of the edit template; blocks are lifted by half
    // The new block's extents along world x, y, z as the ghost stands (the edit template's scale
    // turned by the ghost's rotation); zero: unknown, an attach face's mark is taken as it is.
    glm::vec3 extents{0};
};

// A block's extents along world x, y, z: a unit mesh scaled by `scale`, turned by `rotation`.
glm::vec3 turned_extents(const glm::vec3& scale, const glm::quat& rotation);

// The ray hit as positioning sees it: "Finish" is ground, "Build" an attach face whose first
// child marks where the next block goes.
PlacementHit placement_hit(const eng::RaycastHit& hit);

// Smart mode: ground snaps to the type's grid, an attach face gives its marker, anything else
// (a block's body, a face without a marker) gives the origin, below the placement floor.
glm::vec3 smart_position(const PlacementHit& hit, const TypeMeasures& type, const TurnFlags& flags);
// Simple mode; `extra` holds the slider offsets extraOffsetX, extraOffsetY, extraOffsetZ.
glm::vec3 simple_position(const PlacementHit& hit, const TypeMeasures& type, const TurnFlags& flags,
                         const glm::vec3& extra);
// The position for the current mode.
glm::vec3 object_position(const PlacementHit& hit, const TypeMeasures& type, const TurnFlags& flags,
                         const glm::vec3& extra, bool smartBuilder);

// The ghost shows the valid material only above the floor and when nothing offends it.
inline bool ghost_valid(float height, bool canbuild) { return height > kPlacementFloor && canbuild; }
// Placing needs the height only, not the ghost's validity.
inline bool may_place_at(float height) { return height >= kPlacementFloor; }

}  // namespace game
