#pragma once
// Bullet's collision dispatcher that also skips pairs of bodies told to ignore each other
// (engine internal).
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace eng {

// Asked for every pair the broadphase finds, and by the box-pair test and swept bodies.
// Each manifold also carries a tag for its life, so that whoever reads the manifolds after a step
// (the contact tracker) finds what it knows of one without a search.
class BodyPairDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    static constexpr uint32_t kNoTag = UINT32_MAX;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* m) override;

    // The tag last set on `m`; kNoTag for a new manifold.
    uint32_t tag(const btPersistentManifold& m) const;
    void set_tag(const btPersistentManifold& m, uint32_t tag);

private:
    std::vector<uint32_t> tags_;  // by the manifold's place in Bullet's list (m_index1a)
};

}  // namespace eng
