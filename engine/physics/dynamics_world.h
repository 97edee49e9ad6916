#pragma once
// Bullet's dynamics world with constant-time removal of joints and bodies (engine internal).
#include <btBulletDynamicsCommon.h>

namespace eng {

// Bullet finds a joint or body to remove by searching its whole list; a blast that breaks a
// hundred welded blocks out of a big building removes thousands of joints. Ours remember where
// each of their joints and bodies sits in those lists.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addConstraint(btTypedConstraint* constraint, bool disable_collisions = false) override;
    void removeConstraint(btTypedConstraint* constraint) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
};

}  // namespace eng
