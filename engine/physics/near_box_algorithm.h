#pragma once
// Box-against-box contacts that include faces a few millimetres apart (engine internal).
#include <btBulletDynamicsCommon.h>

namespace eng {

// Bullet's box-box test reports only overlapping boxes. Blocks of a building stand with small gaps
// and must report their contact at the first step (they weld on it), so this runs the same fast
// test on boxes grown by kReach and gives the true distances back. Whole faces come out at once.
class NearBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    static constexpr btScalar kReach = btScalar(0.005);  // per box: gaps up to twice this are seen

    NearBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b);
    ~NearBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace eng
