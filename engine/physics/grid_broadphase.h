#pragma once
// Bullet's tree broadphase that also files every entry in a uniform grid (engine internal).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

class btCollisionObject;

namespace eng {

// A sphere query walking Bullet's trees slows down as the world grows (their nodes lie all over
// memory), so queries of explosion size read a grid instead: only the cells they cover. Every
// bounds change reaches the grid through the broadphase itself, so it cannot fall behind.
class GridBroadphase final : public btDbvtBroadphase {
public:
    static constexpr btScalar kCell = 6;  // metres
    // A query covering more cells than this walks the trees instead.
    static constexpr int kMaxQueryCells = 64;

    using btDbvtBroadphase::btDbvtBroadphase;

    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shape_type, void* user, int group,
                                   int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override;

    // Appends the objects whose bounds reach the sphere, each once. False (nothing appended) when
    // the sphere covers too many cells; the caller then walks the trees.
    bool sphere_candidates(const btVector3& centre, btScalar radius, std::vector<const btCollisionObject*>& out);

private:
    struct Entry {
        btBroadphaseProxy* proxy = nullptr;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the bounds it is filed under: its own, grown a little
        int cell_lo[3] = {0, 0, 0}, cell_hi[3] = {-1, -1, -1};
        bool big = false;  // in `big_`, not in cells
    };
    // A cell's copy of an entry, so that a query reads one cell's items in a row.
    struct Item {
        btVector3 lo, hi;
        const btCollisionObject* object;
        const Entry* entry;
        int cell_lo[3];  // the entry's first cell: an item is reported from one cell only
    };
    void file(Entry& e, const btVector3& lo, const btVector3& hi);
    void unfile(Entry& e);

    std::unordered_map<const btBroadphaseProxy*, Entry> entries_;
    std::unordered_map<uint64_t, std::vector<Item>> cells_;
    std::vector<Entry*> big_;  // too large or not finite: checked by every query
};

}  // namespace eng
