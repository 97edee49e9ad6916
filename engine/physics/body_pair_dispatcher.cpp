/*
 * Adds two things to Bullet's dispatcher: it filters out pairs of bodies that ignore each other,
 * and it keeps tags_ in step with Bullet's manifold array. The entry at a manifold's m_index1a is
 * its tag, so a lookup is a plain index. That holds as long as making and releasing a manifold
 * change both arrays in the same way.
 */
#include "engine/physics/body_pair_dispatcher.h"

#include "engine/physics/backends.h"
#include "engine/physics/rigidbody.h"

namespace eng {

bool BodyPairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // Objects made by other code in the same world carry no record.
    const auto* ra = static_cast<const CollisionRecord*>(a->getUserPointer());
    const auto* rb = static_cast<const CollisionRecord*>(b->getUserPointer());
    // Ignoring works between two bodies, so a pair with a static side passes here.
    if (!ra || !rb || !ra->body || !rb->body) return true;
    return !Rigidbody::collisions_ignored(*ra->body, *rb->body);
}

btPersistentManifold* BodyPairDispatcher::getNewManifold(const btCollisionObject* a, const btCollisionObject* b) {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
    tags_.resize(static_cast<size_t>(getNumManifolds()), kNoTag);
    tags_[static_cast<size_t>(m->m_index1a)] = kNoTag;
    return m;
}

void BodyPairDispatcher::releaseManifold(btPersistentManifold* m) {
    // Bullet moves its last manifold into the freed place; the tags follow.
    const size_t at = static_cast<size_t>(m->m_index1a);
    // Both indices are read before Bullet shrinks its list. With 5 manifolds, releasing place 1
    // copies tag 4 to place 1 and leaves 4 tags.
    const size_t last = static_cast<size_t>(getNumManifolds() - 1);
    btCollisionDispatcher::releaseManifold(m);
    if (at < tags_.size() && last < tags_.size()) {
        tags_[at] = tags_[last];
        tags_.resize(last);
    }
}

uint32_t BodyPairDispatcher::tag(const btPersistentManifold& m) const {
    const int i = m.m_index1a;
    // The identity test turns away a manifold that is not the one Bullet holds at that index.
    if (i < 0 || static_cast<size_t>(i) >= tags_.size() || getManifoldByIndexInternal(i) != &m) return kNoTag;
    return tags_[static_cast<size_t>(i)];
}

void BodyPairDispatcher::set_tag(const btPersistentManifold& m, uint32_t tag) {
    const int i = m.m_index1a;
    if (i >= 0 && static_cast<size_t>(i) < tags_.size() && getManifoldByIndexInternal(i) == &m)
        tags_[static_cast<size_t>(i)] = tag;
}

}  // namespace eng
