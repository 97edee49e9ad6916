#pragma once
// Scene queries against the active scene's physics world.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Collider;
class Rigidbody;

// Every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Every layer but "ignore raycast" (2).
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// The closest hit of a ray; pointers are valid until the end of the frame.
struct RaycastHit {
    vec3 point{0};                   // world space
    vec3 normal{0};                  // unit surface normal at the point
    float distance = 0;              // from the origin, world units
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null when the collider is static
    Object* gameObject = nullptr;
};

namespace Physics {

// Closest collider (triggers included) on the layers of `layerMask` along the ray within
// maxDistance (world units; infinity allowed). `direction` need not be unit length.
bool Raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = kDefaultRaycastLayers);
// Every collider (triggers included) on the layers of `layerMask` touching the sphere.
std::vector<Collider*> OverlapSphere(const vec3& centre, float radius, uint32_t layerMask = kAllLayers);
// Closest solid collider (no triggers, none of `ignore`'s) that the capsule around the segment
// point1-point2 meets when moved along `direction` within maxDistance; hit.distance is how far
// it gets. Surfaces it already touches or overlaps and is moving along or away from do not
// count, so a capsule resting on the ground can slide and one pressed into a wall can leave it.
bool CapsuleCast(const vec3& point1, const vec3& point2, float radius, const vec3& direction, float maxDistance,
                 RaycastHit& hit, const Rigidbody* ignore = nullptr, uint32_t layerMask = kAllLayers);

}  // namespace Physics
}  // namespace eng
