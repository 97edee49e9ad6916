#include "engine/control/capsule_mover.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace eng {

namespace {
// Slides along at most this many surfaces in one move (a corner takes two).
constexpr int kSlideSteps = 4;
}  // namespace

float CapsuleMover::free_distance(const vec3& centre, const vec3& dir, float distance, vec3* normal) const {
    const vec3 up(0, half_segment, 0);
    RaycastHit hit;
    if (!Physics::CapsuleCast(centre - up, centre + up, radius, dir, distance + kSkin, hit, self)) return distance;
    if (normal) *normal = hit.normal;
    return std::clamp(hit.distance - kSkin, 0.f, distance);
}

vec3 CapsuleMover::slide(vec3 centre, vec3 move, bool walls_upright, Contacts* contacts) const {
    for (int i = 0; i < kSlideSteps; ++i) {
        const float length = glm::length(move);
        if (length < 1e-6f) break;
        const vec3 dir = move / length;
        vec3 n(0);
        const float free = free_distance(centre, dir, length, &n);
        centre += dir * free;
        if (n == vec3(0)) break;
        if (contacts) {
            contacts->ground |= n.y >= kGroundNormalY;
            contacts->ceiling |= n.y <= -kGroundNormalY;
        }
        if (walls_upright && n.y < kGroundNormalY && n.y > -kGroundNormalY) {
            const vec3 flat(n.x, 0, n.z);
            if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
        }
        // What is left of the move, without the part into the surface.
        move = dir * (length - free);
        move -= n * std::min(glm::dot(move, n), 0.f);
    }
    return centre;
}

}  // namespace eng
