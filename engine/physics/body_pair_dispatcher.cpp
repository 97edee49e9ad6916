#include "engine/physics/body_pair_dispatcher.h"

#include "engine/physics/backends.h"
#include "engine/physics/rigidbody.h"

namespace eng {

bool BodyPairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // Objects made by other code in the same world carry no record.
    const auto* ra = static_cast<const CollisionRecord*>(a->getUserPointer());
    const auto* rb = static_cast<const CollisionRecord*>(b->getUserPointer());
    if (!ra || !rb || !ra->body || !rb->body) return true;
    return !Rigidbody::collisions_ignored(*ra->body, *rb->body);
}

}  // namespace eng
