#pragma once
// An axis-aligned box in world space.
#include "engine/core/math.h"

namespace eng {

// World-space box; empty boxes have min > max.
struct Bounds {
    vec3 min{0};
    vec3 max{0};

    vec3 center() const { return (min + max) * 0.5f; }
    vec3 size() const { return max - min; }
    vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

}  // namespace eng
