/*
 * Files every proxy's bounds in a hashed grid of cells beside Bullet's own tree, so that sphere
 * queries only look at the cells they cover. Creating or moving a proxy goes to the base class
 * first and then through file; destroying it goes through unfile first. Very large or non-finite
 * bounds are kept in big_, which each accepted query scans in full. Cells and big_ hold pointers
 * to entries, so an entry must be unfiled before it is erased.
 */
#include "engine/physics/grid_broadphase.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"

namespace eng {

namespace {

// Entries spanning more cells than this along an axis (the ground, a terrain) are kept apart.
constexpr int kMaxSpan = 8;
constexpr int kLimit = 1 << 20;  // cell indices are kept within +-2^20 to pack into a key
constexpr btScalar kGrow = btScalar(0.05);  // filed bounds reach this far past an entry's own

// Floor puts a coordinate just below 0 in cell -1, not 0. Clamping comes before the cast because
// converting an out-of-range value to int is undefined.
int cell_of(btScalar v) {
    return static_cast<int>(std::clamp(std::floor(v / GridBroadphase::kCell), btScalar(-kLimit), btScalar(kLimit - 1)));
}

// Adding 2^20 maps the range -2^20 to 2^20 - 1 onto 0 to 2^21 - 1, which just fits 21 bits per
// axis, so different cells never share a key.
uint64_t key(int x, int y, int z) {
    const auto u = [](int v) { return static_cast<uint64_t>(v + kLimit) & 0x1fffff; };
    return u(x) | (u(y) << 21) | (u(z) << 42);
}

}  // namespace

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& lo, const btVector3& hi, int shape_type, void* user,
                                               int group, int mask, btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(lo, hi, shape_type, user, group, mask, dispatcher);
    Entry& e = entries_[proxy];
    e.proxy = proxy;
    file(e, lo, hi);
    return proxy;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto it = entries_.find(proxy); it != entries_.end()) {
        unfile(it->second);
        entries_.erase(it);
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                             btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, lo, hi, dispatcher);
    if (auto it = entries_.find(proxy); it != entries_.end()) file(it->second, lo, hi);
}

void GridBroadphase::file(Entry& e, const btVector3& lo, const btVector3& hi) {
    // An entry that is in no cell has cell_hi below cell_lo, as unfile leaves it.
    const bool filed = e.big || e.cell_hi[0] >= e.cell_lo[0];
    // Resting and jittering bodies stay inside the grown bounds they were filed under.
    if (filed && !e.big && lo.x() >= e.lo.x() && lo.y() >= e.lo.y() && lo.z() >= e.lo.z() && hi.x() <= e.hi.x() &&
        hi.y() <= e.hi.y() && hi.z() <= e.hi.z())
        return;
    // The finite test must come first, as cell_of can't turn NaN into a cell.
    const bool big = !finite(lo) || !finite(hi) ||
                     [&] {
                         // Cells 0 to 7 differ by 7 and stay in the grid; 0 to 8 differ by 8 and
                         // make the entry big. That caps a filed entry at 8 x 8 x 8 = 512 cells.
                         for (int i = 0; i < 3; ++i)
                             if (cell_of(hi[i] + kGrow) - cell_of(lo[i] - kGrow) >= kMaxSpan) return true;
                         return false;
                     }();
    // Nothing to refresh: queries read a big entry's bounds straight from its proxy.
    if (big && e.big) return;
    unfile(e);
    if (big) {
        e.big = true;
        big_.push_back(&e);
        return;
    }
    const btVector3 grow(kGrow, kGrow, kGrow);
    // A lower bound of 1.00 is stored as 0.95: moving to 0.96 changes nothing, moving to 0.94
    // files the entry again.
    e.lo = lo - grow;
    e.hi = hi + grow;
    for (int i = 0; i < 3; ++i) {
        e.cell_lo[i] = cell_of(e.lo[i]);
        e.cell_hi[i] = cell_of(e.hi[i]);
    }
    // Each cell gets its own copy of the bounds and object, so a query needn't follow the entry.
    // The copies stay right because any change of the stored bounds unfiles the entry first.
    const Item item{e.lo, e.hi, static_cast<const btCollisionObject*>(e.proxy->m_clientObject), &e,
                    {e.cell_lo[0], e.cell_lo[1], e.cell_lo[2]}};
    for (int x = e.cell_lo[0]; x <= e.cell_hi[0]; ++x)
        for (int y = e.cell_lo[1]; y <= e.cell_hi[1]; ++y)
            for (int z = e.cell_lo[2]; z <= e.cell_hi[2]; ++z) cells_[key(x, y, z)].push_back(item);
}

void GridBroadphase::unfile(Entry& e) {
    if (e.big) {
        big_.erase(std::find(big_.begin(), big_.end(), &e));
        e.big = false;
    }
    // Uses the stored cell range, so it must run before file overwrites it. For a big entry the
    // range is empty and the loops do nothing.
    for (int x = e.cell_lo[0]; x <= e.cell_hi[0]; ++x)
        for (int y = e.cell_lo[1]; y <= e.cell_hi[1]; ++y)
            for (int z = e.cell_lo[2]; z <= e.cell_hi[2]; ++z) {
                auto it = cells_.find(key(x, y, z));
                if (it == cells_.end()) continue;
                std::vector<Item>& items = it->second;
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].entry == &e) {
                        items[i] = items.back();
                        items.pop_back();
                        break;
                    }
                // Empty cells are dropped, or the map would keep growing as bodies travel.
                if (items.empty()) cells_.erase(it);
            }
    std::fill(e.cell_lo, e.cell_lo + 3, 0);
    std::fill(e.cell_hi, e.cell_hi + 3, -1);
}

// Appends to out without clearing it. False means the sphere covers too many cells and nothing was
// added, so the caller has to search another way. Filed items are tested by their grown bounds, so
// a result may lie slightly out of reach.
bool GridBroadphase::sphere_candidates(const btVector3& centre, btScalar radius,
                                       std::vector<const btCollisionObject*>& out) {
    int lo[3], hi[3];
    int64_t cells = 1;
    for (int i = 0; i < 3; ++i) {
        lo[i] = cell_of(centre[i] - radius);
        hi[i] = cell_of(centre[i] + radius);
        cells *= hi[i] - lo[i] + 1;
        // Tested after each axis, so a huge radius is turned down before the next axis multiplies
        // the count further.
        if (cells > kMaxQueryCells) return false;
    }
    const btScalar r2 = radius * radius;
    const auto reaches = [&](const btVector3& blo, const btVector3& bhi) {
        btScalar d2 = 0;
        for (int i = 0; i < 3; ++i) {
            // Distance to the box along one axis, 0 if the centre is within it. A centre at 5 and
            // a box from 1 to 3 give 2, adding 4 to d2; a radius of 2 still just reaches.
            const btScalar v = centre[i] < blo[i] ? blo[i] - centre[i] : centre[i] > bhi[i] ? centre[i] - bhi[i] : 0;
            d2 += v * v;
        }
        return d2 <= r2;
    };
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                auto it = cells_.find(key(x, y, z));
                if (it == cells_.end()) continue;
                const int at[3] = {x, y, z};
                for (const Item& item : it->second) {
                    // An item in several cells is reported from the first of them the query covers.
                    bool first = true;
                    // For an item in x cells 2 to 4 and a query over 3 to 5, max(2, 3) = 3, so it
                    // is reported at x = 3 and skipped at 4. All three axes must agree, which
                    // leaves one cell.
                    for (int i = 0; i < 3 && first; ++i) first = std::max(item.cell_lo[i], lo[i]) == at[i];
                    if (first && reaches(item.lo, item.hi)) out.push_back(item.object);
                }
            }
    // Big entries are in no cell, so each is tested here once, against its current bounds.
    for (const Entry* e : big_)
        if (reaches(e->proxy->m_aabbMin, e->proxy->m_aabbMax))
            out.push_back(static_cast<const btCollisionObject*>(e->proxy->m_clientObject));
    return true;
}

}  // namespace eng
