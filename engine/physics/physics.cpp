/*
 * Each query looks up the active scene's world anew and forwards its arguments, so no state is
 * kept here and a change of scene takes effect at the next call.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace eng::Physics {

bool Raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask) {
    return PhysicsWorld::of(scene()).raycast(origin, direction, maxDistance, hit, layerMask);
}

std::vector<Collider*> OverlapSphere(const vec3& centre, float radius, uint32_t layerMask) {
    // The world fills this list through its out parameter; the caller gets its own copy, though
    // the colliders in it are plain pointers.
    std::vector<Collider*> out;
    PhysicsWorld::of(scene()).overlap_sphere(centre, radius, layerMask, out);
    return out;
}

bool CapsuleCast(const vec3& point1, const vec3& point2, float radius, const vec3& direction, float maxDistance,
                 RaycastHit& hit, const Rigidbody* ignore, uint32_t layerMask) {
    return PhysicsWorld::of(scene()).capsule_cast(point1, point2, radius, direction, maxDistance, hit, ignore,
                                                  layerMask);
}

}  // namespace eng::Physics
