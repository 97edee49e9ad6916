#pragma once
// Moves an upright capsule through the physics world by sweeps: it stops at what it meets and
// slides along it, so whatever carries it never presses into bodies or passes through walls.
#include "engine/core/math.h"

namespace eng {

class Rigidbody;

struct CapsuleMover {
    const Rigidbody* self = nullptr;  // its own body, which the sweeps pass through
    float radius = 0.5f;              // world units
    float half_segment = 0.5f;        // centre to either sphere centre, world units

    // Gap kept to every surface, world units: sweeps start clear of what they stopped at.
    static constexpr float kSkin = 0.01f;
    // Surfaces facing up at least this much (cosine of the slope) are ground; steeper ones walls.
    static constexpr float kGroundNormalY = 0.7f;

    // What a slide met.
    struct Contacts {
        bool ground = false;   // stopped by ground below
        bool ceiling = false;  // stopped by something above
    };

    // Distance the capsule centred at `centre` can move along unit `dir` within `distance`
    // before it touches something (less the skin); `normal` gets the surface's normal if it does.
    float free_distance(const vec3& centre, const vec3& dir, float distance, vec3* normal = nullptr) const;
    // The centre after moving by `move`, sliding along what it meets. Walls (steep surfaces)
    // count as upright while `walls_upright`, so walking into them never lifts the capsule.
    vec3 slide(vec3 centre, vec3 move, bool walls_upright, Contacts* contacts = nullptr) const;
};

}  // namespace eng
