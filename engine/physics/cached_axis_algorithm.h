#pragma once
// Convex pairs that remember the axis that last kept them apart (engine internal).
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace eng {

// After a big break most hull pairs the broadphase reports are near each other but apart, and
// Bullet runs a whole GJK on each of them every step. While a pair has no contact, this first
// tries the axis that separated it last time (two support points), then one found afresh; only
// a pair that may touch goes through Bullet's own test. A pair is skipped only when its shapes,
// margins included, are further apart than Bullet keeps contact points, so no contact is lost;
// a skipped new pair just has no empty manifold yet.
class CachedAxisAlgorithm final : public btCollisionAlgorithm {
public:
    CachedAxisAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btConvexConvexAlgorithm* inner);
    ~CachedAxisAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* out) override {
        return inner_->calculateTimeOfImpact(a, b, info, out);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { inner_->getAllContactManifolds(manifolds); }

    // Wraps Bullet's convex-convex create function (`inner` must make btConvexConvexAlgorithm).
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* inner) : inner(inner) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
        btCollisionAlgorithmCreateFunc* inner;
    };

private:
    // True when `a` and `b` are surely more than `reach` apart (their cores, margins excluded).
    bool apart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btScalar reach);

    btConvexConvexAlgorithm* inner_;
    btPersistentManifold* manifold_ = nullptr;  // the inner algorithm's, once it made one
    // From b towards a; zero: none yet. Plain numbers: Bullet's algorithm pool is not 16-aligned.
    btScalar axis_[3] = {0, 0, 0};
};

}  // namespace eng
