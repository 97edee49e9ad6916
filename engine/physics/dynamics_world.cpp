/*
 * Keeps in each weld's and body's backend its index in Bullet's own arrays, so that removal can
 * swap the last entry into the gap instead of searching. The add methods note the index after
 * Bullet has appended; the remove methods check it against the array and fall back to Bullet's
 * search when it doesn't match. Whatever moves an entry must also update its world_index.
 */
#include "engine/physics/dynamics_world.h"

#include "engine/physics/backends.h"

namespace eng {

namespace {

WeldBackend* weld_of(btTypedConstraint* c) { return engine_weld(c); }

// Null for objects that carry no record of ours.
BodyBackend* body_of(btCollisionObject* o) {
    const auto* r = static_cast<const CollisionRecord*>(o->getUserPointer());
    return r ? r->body_backend : nullptr;
}

}  // namespace

void DynamicsWorld::addConstraint(btTypedConstraint* constraint, bool disable_collisions) {
    btDiscreteDynamicsWorld::addConstraint(constraint, disable_collisions);
    if (WeldBackend* w = weld_of(constraint)) w->world_index = m_constraints.size() - 1;
}

void DynamicsWorld::removeConstraint(btTypedConstraint* constraint) {
    WeldBackend* w = weld_of(constraint);
    const int i = w ? w->world_index : -1;
    // The index is used only if that place really holds this constraint. Constraints that aren't
    // welds have no index and take the slow path.
    if (i < 0 || i >= m_constraints.size() || m_constraints[i] != constraint) {
        btDiscreteDynamicsWorld::removeConstraint(constraint);
        // Bullet's own removal moved some entry; note everyone's place again.
        for (int k = 0; k < m_constraints.size(); ++k)
            if (WeldBackend* o = weld_of(m_constraints[k])) o->world_index = k;
        return;
    }
    const int last = m_constraints.size() - 1;
    if (i != last) {
        // Removing index 1 of 5 moves entry 4 to place 1, sets its world_index to 1 and leaves
        // four. The order of the list is not kept.
        m_constraints[i] = m_constraints[last];
        if (WeldBackend* moved = weld_of(m_constraints[i])) moved->world_index = i;
    }
    m_constraints.pop_back();
    w->world_index = -1;
    // Bullet's removal also drops the constraint from both bodies' reference lists; this path
    // bypasses it and has to do the same.
    constraint->getRigidBodyA().removeConstraintRef(constraint);
    constraint->getRigidBodyB().removeConstraintRef(constraint);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    // Static bodies aren't in the non-static list, so they get -1 and are later removed by
    // Bullet's own code.
    if (BodyBackend* b = body_of(body)) b->world_index = body->isStaticObject() ? -1 : m_nonStaticRigidBodies.size() - 1;
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    BodyBackend* b = body_of(body);
    const int i = b ? b->world_index : -1;
    if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != body) {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        for (int k = 0; k < m_nonStaticRigidBodies.size(); ++k)
            if (BodyBackend* o = body_of(m_nonStaticRigidBodies[k])) o->world_index = k;
        return;
    }
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (i != last) {
        m_nonStaticRigidBodies[i] = m_nonStaticRigidBodies[last];
        if (BodyBackend* moved = body_of(m_nonStaticRigidBodies[i])) moved->world_index = i;
    }
    m_nonStaticRigidBodies.pop_back();
    b->world_index = -1;
    // Called on btCollisionWorld by name: the version in btDiscreteDynamicsWorld hands rigid
    // bodies back to removeRigidBody, which would end up here again.
    btCollisionWorld::removeCollisionObject(body);
}

}  // namespace eng
