/*
 * Keeps, beside Bullet's pair table, a list of partners for each proxy in a pair, written in both
 * directions: when a pair is added each proxy joins the other's list, and when it is removed each
 * leaves it. The two clean-up calls for a single proxy walk that list and look pairs up by hash.
 */
#include "engine/physics/indexed_pair_cache.h"

#include <algorithm>

namespace eng {

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* p = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Bullet hands back the existing pair for a duplicate, so only a grown count proves the pair
    // is new; otherwise a partner would be listed twice.
    if (p && getNumOverlappingPairs() > before) {
        partners_[a].push_back(b);
        partners_[b].push_back(a);
    }
    return p;
}

void IndexedPairCache::unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    auto it = partners_.find(from);
    if (it == partners_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), to);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* r = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
        unlink(a, b);
        unlink(b, a);
    }
    return r;
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    for (btBroadphaseProxy* other : it->second)
        if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    // Works on a copy, because each removal below edits, and at last erases, the list held in the
    // map.
    scratch_ = it->second;
    for (btBroadphaseProxy* other : scratch_) removeOverlappingPair(proxy, other, dispatcher);
    partners_.erase(proxy);
}

}  // namespace eng
