#pragma once
// Bullet's hashed pair cache, also indexed by proxy (engine internal).
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace eng {

// Bullet removes a body's pairs by scanning every pair in the world, twice per removal; a blast
// that removes a hundred blocks from a big building then scans millions of pairs. This cache keeps
// each proxy's partners, so a removal touches only the body's own pairs.
class IndexedPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Proxies whose bounds overlap `proxy`'s now (valid until the pairs change).
    const std::vector<btBroadphaseProxy*>* partners(const btBroadphaseProxy* proxy) const {
        auto it = partners_.find(proxy);
        return it == partners_.end() ? nullptr : &it->second;
    }

private:
    void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to);

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<btBroadphaseProxy*> scratch_;
};

}  // namespace eng
