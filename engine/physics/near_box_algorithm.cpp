#include "engine/physics/near_box_algorithm.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace eng {

namespace {

// Moves each reported point back from the grown boxes onto the real ones.
struct Shrink final : btDiscreteCollisionDetectorInterface::Result {
    btManifoldResult* out;
    btScalar reach;
    void setShapeIdentifiersA(int part, int index) override { out->setShapeIdentifiersA(part, index); }
    void setShapeIdentifiersB(int part, int index) override { out->setShapeIdentifiersB(part, index); }
    void addContactPoint(const btVector3& normal_on_b, const btVector3& point_on_b, btScalar depth) override {
        out->addContactPoint(normal_on_b, point_on_b - normal_on_b * reach, depth + 2 * reach);
    }
};

}  // namespace

NearBoxAlgorithm::NearBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                   const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b) {
    if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
        manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

NearBoxAlgorithm::~NearBoxAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void NearBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        const btDispatcherInfo&, btManifoldResult* out) {
    if (!manifold_) return;
    const auto* box_a = static_cast<const btBoxShape*>(a->getCollisionShape());
    const auto* box_b = static_cast<const btBoxShape*>(b->getCollisionShape());
    const btVector3 grow(kReach, kReach, kReach);
    const btBoxShape grown_a(box_a->getHalfExtentsWithMargin() + grow);
    const btBoxShape grown_b(box_b->getHalfExtentsWithMargin() + grow);
    out->setPersistentManifold(manifold_);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = a->getWorldTransform();
    input.m_transformB = b->getWorldTransform();
    Shrink shrink;
    shrink.out = out;
    shrink.reach = kReach;
    btBoxBoxDetector detector(&grown_a, &grown_b);
    detector.getClosestPoints(input, shrink, nullptr);
    out->refreshContactPoints();
}

btCollisionAlgorithm* NearBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* a,
                                                                             const btCollisionObjectWrapper* b) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NearBoxAlgorithm));
    return new (mem) NearBoxAlgorithm(ci, a, b);
}

}  // namespace eng
