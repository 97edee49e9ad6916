#include "engine/physics/near_box_algorithm.h"

#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace eng {

namespace {

// A new contact across a gap must share a patch at least this wide; real penetration deeper
// than kPressed always counts.
constexpr btScalar kMinPatchWidth = 4 * NearBoxAlgorithm::kReach;
constexpr btScalar kPressed = btScalar(0.001);

// Collects the points found on the grown boxes, moved back onto the real ones.
struct Shrink final : btDiscreteCollisionDetectorInterface::Result {
    static constexpr int kMax = 8;
    btVector3 normal[kMax], point[kMax];
    btScalar depth[kMax];
    int count = 0;
    btScalar reach = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normal_on_b, const btVector3& point_on_b, btScalar d) override {
        if (count == kMax) return;
        normal[count] = normal_on_b;
        point[count] = point_on_b - normal_on_b * reach;
        depth[count] = d + 2 * reach;
        ++count;
    }
    bool pressed() const {
        for (int i = 0; i < count; ++i)
            if (depth[i] < -kPressed) return true;
        return false;
    }
    // The narrowest width of the patch the points span, across the contact normal. The points
    // come in no set order, so every pair is tried as an edge of the patch.
    btScalar patch_width() const {
        if (count < 3) return 0;
        btScalar narrowest = BT_LARGE_FLOAT;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                btVector3 across = normal[0].cross(point[j] - point[i]);
                if (across.length2() < SIMD_EPSILON) continue;
                across.normalize();
                btScalar lo = 0, hi = 0;
                for (int k = 0; k < count; ++k) {
                    const btScalar s = across.dot(point[k] - point[i]);
                    lo = std::min(lo, s);
                    hi = std::max(hi, s);
                }
                narrowest = std::min(narrowest, hi - lo);
            }
        return narrowest == BT_LARGE_FLOAT ? 0 : narrowest;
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
    shrink.reach = kReach;
    btBoxBoxDetector detector(&grown_a, &grown_b);
    detector.getClosestPoints(input, shrink, nullptr);
    // Boxes that meet only along an edge or at a corner across a gap (the diagonal neighbours of
    // a block in a wall) are not in contact: such a contact would carry nothing and weld blocks
    // that do not share a face. A contact already made, or boxes pressed into each other, stay.
    const bool keep = manifold_->getNumContacts() > 0 || shrink.pressed() || shrink.patch_width() >= kMinPatchWidth;
    if (keep)
        for (int i = 0; i < shrink.count; ++i) out->addContactPoint(shrink.normal[i], shrink.point[i], shrink.depth[i]);
    out->refreshContactPoints();
}

btCollisionAlgorithm* NearBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* a,
                                                                             const btCollisionObjectWrapper* b) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(NearBoxAlgorithm));
    return new (mem) NearBoxAlgorithm(ci, a, b);
}

}  // namespace eng
