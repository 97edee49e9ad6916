#include "engine/physics/cached_axis_algorithm.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace eng {

namespace {

// Gap between the cores of `a` and `b` along `axis` (pointing from b towards a): a lower bound
// of their distance; negative when they overlap along it.
btScalar gap_along(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                   const btVector3& axis) {
    const btScalar length = axis.length();
    if (length < SIMD_EPSILON) return -BT_LARGE_FLOAT;
    const btVector3 on_a = ta(a.localGetSupportVertexWithoutMarginNonVirtual((-axis) * ta.getBasis()));
    const btVector3 on_b = tb(b.localGetSupportVertexWithoutMarginNonVirtual(axis * tb.getBasis()));
    return axis.dot(on_a - on_b) / length;
}

}  // namespace

// The dispatcher's pool holds algorithms of Bullet's largest size.
static_assert(sizeof(CachedAxisAlgorithm) <= sizeof(btConvexConvexAlgorithm));

CachedAxisAlgorithm::CachedAxisAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btConvexConvexAlgorithm* inner)
    : btCollisionAlgorithm(ci), inner_(inner) {}

CachedAxisAlgorithm::~CachedAxisAlgorithm() {
    inner_->~btConvexConvexAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(inner_);
}

bool CachedAxisAlgorithm::apart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, btScalar reach) {
    const auto& sa = *static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto& sb = *static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    // A pair without a manifold yet tries the line between the centres only: most new pairs
    // (the pieces of one block) touch, and Bullet's test follows at once.
    btVector3 axis = manifold_ ? btVector3(axis_[0], axis_[1], axis_[2]) : ta.getOrigin() - tb.getOrigin();
    const btScalar gap = gap_along(sa, ta, sb, tb, axis);
    if (gap > reach || !manifold_) {
        for (int i = 0; i < 3; ++i) axis_[i] = axis[i];
        return gap > reach;
    }
    // The old axis no longer separates them: GJK's closest direction now.
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(&sa, &sb, &simplex, nullptr);
    gjk.setIgnoreMargin(true);
    if (axis.length2() > SIMD_EPSILON) gjk.setCachedSeparatingAxis(axis);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    // GJK stops at the first axis that keeps them further apart than this.
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector closest;
    gjk.getClosestPoints(input, closest, nullptr);
    axis = gjk.getCachedSeparatingAxis();
    for (int i = 0; i < 3; ++i) axis_[i] = axis[i];
    return gap_along(sa, ta, sb, tb, axis) > reach;
}

void CachedAxisAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo& info, btManifoldResult* out) {
    // A pair with contacts always takes Bullet's test, which also refreshes them. One without:
    // Bullet would add a point only within the breaking threshold of the shapes with margins.
    // A new pair is tested before Bullet makes its manifold against the largest threshold the
    // dispatcher could give it; an empty manifold still wakes what a kinematic body touches, so
    // pairs with one get theirs.
    const btCollisionObject* oa = a->getCollisionObject();
    const btCollisionObject* ob = b->getCollisionObject();
    if (manifold_ ? manifold_->getNumContacts() == 0 : !oa->isKinematicObject() && !ob->isKinematicObject()) {
        const btCollisionShape* sa = a->getCollisionShape();
        const btCollisionShape* sb = b->getCollisionShape();
        const btScalar threshold =
            manifold_ ? manifold_->getContactBreakingThreshold()
                      : btMax(gContactBreakingThreshold, btMin(sa->getContactBreakingThreshold(gContactBreakingThreshold),
                                                               sb->getContactBreakingThreshold(gContactBreakingThreshold)));
        const btScalar reach = sa->getMargin() + sb->getMargin() + threshold + out->m_closestPointDistanceThreshold;
        if (apart(a, b, reach)) return;
    }
    inner_->processCollision(a, b, info, out);
    manifold_ = out->getPersistentManifold();
}

btCollisionAlgorithm* CachedAxisAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* a,
                                                                                const btCollisionObjectWrapper* b) {
    auto* in = static_cast<btConvexConvexAlgorithm*>(inner->CreateCollisionAlgorithm(ci, a, b));
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CachedAxisAlgorithm));
    return new (mem) CachedAxisAlgorithm(ci, in);
}

}  // namespace eng
