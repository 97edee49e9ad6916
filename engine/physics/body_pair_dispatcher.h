#pragma once
// Bullet's collision dispatcher that also skips pairs of bodies told to ignore each other
// (engine internal).
#include <btBulletDynamicsCommon.h>

namespace eng {

// Asked for every pair the broadphase finds, and by the box-pair test and swept bodies.
class BodyPairDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

}  // namespace eng
