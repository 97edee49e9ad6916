// Raycasts, sphere overlaps and capsule sweeps against a physics world.
#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// Every layer passes kAllLayers before the layer number is read, so a collider whose layer lies
// outside 0..31 can match that mask and no other. The range test also keeps the shift defined.
// Layer 3 is bit 8, so a mask of 12 accepts it and a mask of 4 does not.
bool on_layers(const Collider* c, uint32_t mask) {
    if (mask == kAllLayers) return true;
    const int layer = c->object()->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

// Closest hit that passes the layer mask; compound children are told apart by their index.
struct ClosestHit final : btCollisionWorld::RayResultCallback {
    ClosestHit(uint32_t m) : mask(m) {}
    uint32_t mask;
    Collider* collider = nullptr;
    // Not initialised: meaningful only once collider is non-null.
    btVector3 normal;

    // Replaces Bullet's group and mask test, so triggers can be hit by rays. Objects without a
    // record must stop here, because addSingleResult reads the record unchecked.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer() != nullptr;
    }
    // Returning the old fraction for a refused hit leaves the ray as long as it was, so a collider
    // on an unwanted layer does not hide what stands behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const auto* rec = static_cast<const CollisionRecord*>(r.m_collisionObject->getUserPointer());
        // Bullet hands over a compound's child index in m_triangleIndex. Without shape info -1 is
        // asked for, and a null answer is refused below.
        Collider* c = rec->children ? rec->collider_at(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1)
                                    : rec->collider;
        if (!c || !on_layers(c, mask) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Closest solid hit of a swept shape; compound children are told apart by their index.
struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(uint32_t m, const Rigidbody* skip, const btVector3& d) : mask(m), ignore(skip), dir(d) {}
    uint32_t mask;
    const Rigidbody* ignore;
    btVector3 dir;  // unit
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    // Turns away whole objects before any narrow test: those without a record, triggers, those
    // without contact response and those of the ignored body. The null test on ignore matters,
    // since a null ignore would otherwise match records that have no body.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* rec = static_cast<const CollisionRecord*>(o->getUserPointer());
        return rec && !rec->trigger && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
               (!ignore || rec->body != ignore);
    }
    // Works like the ray's version but tests the trigger flag again on the collider itself,
    // because needsCollision saw only the flag of the whole object's record.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        const auto* rec = static_cast<const CollisionRecord*>(r.m_hitCollisionObject->getUserPointer());
        Collider* c = rec->children ? rec->collider_at(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1)
                                    : rec->collider;
        if (!c || c->is_trigger() || !on_layers(c, mask) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // dir is in world space, so the normal must be too before the two are compared. Moving
        // along (1,0,0) past a floor with normal (0,1,0) gives 0, which is above -0.001, and the
        // floor is passed over without shortening the sweep.
        const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving along a surface or away from it is free; only what it moves into stops it.
        if (n.dot(dir) > btScalar(-1e-3)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        normal = n;
        point = r.m_hitPointLocal;  // world space for sweeps
        return r.m_hitFraction;
    }
};

// Leaves of a broadphase tree whose bounds reach the sphere, walked without allocating. The
// leaf's own bounds are tested before anything of its object is read.
void sphere_candidates(const btDbvtNode* root, const btDbvtVolume& box, const btVector3& centre, btScalar r2,
                       std::vector<const btCollisionObject*>& out) {
    // An empty tree has no root.
    if (!root) return;
    constexpr int kStack = 128;
    const btDbvtNode* stack[kStack];
    int n = 0;
    stack[n++] = root;
    while (n) {
        const btDbvtNode* node = stack[--n];
        // A node's bounds enclose those of its children, so a miss here drops the whole branch.
        if (!Intersect(node->volume, box)) continue;
        if (node->isinternal()) {
            // Both children are pushed together, so two free slots are needed: at n = 127 the sum
            // is 129 and the branch recurses, each call with a fresh stack, while n = 126 still
            // fits.
            if (n + 2 > kStack) {
                // Deeper than any sane tree: finish this branch by recursion.
                sphere_candidates(node->childs[0], box, centre, r2, out);
                sphere_candidates(node->childs[1], box, centre, r2, out);
                continue;
            }
            stack[n++] = node->childs[0];
            stack[n++] = node->childs[1];
            continue;
        }
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        // Squared distance from the centre to the leaf's bounds, summed over the axes. An axis
        // where the centre lies between lo and hi adds nothing; centre 5 against 1..3 adds 2 * 2 =
        // 4. This drops leaves that only the corners of the sphere's box reach.
        btScalar d2 = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar v = centre[i] < lo[i] ? lo[i] - centre[i] : (centre[i] > hi[i] ? centre[i] - hi[i] : 0);
            d2 += v * v;
        }
        if (d2 <= r2)
            out.push_back(static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
    }
}

// Projects p on the line and clamps the result to the ends. A segment of no length gives a instead
// of dividing by zero, which a capsule of zero half height relies on.
btVector3 closest_on_segment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    const btScalar t = len2 > 0 ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return a + ab * t;
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closest_on_triangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // The tests go through the regions around the triangle in turn: corners first, then edges,
    // then the inside. Each later formula counts on the earlier regions having been ruled out.
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // Beside edge ab. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (2,-1,0), d1 = 8, d3 = -8
    // and vc = -64, so the point lies 8 / 16 of the way along: (2,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Above the face: va, vb and vc are the corners' unscaled weights. For the same triangle and p
    // = (1,1,5) they are 128, 64 and 64, so b and c get a quarter each and the result is (1,1,0).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Tests the triangles of a concave shape in that shape's own space. centre and r2 have no defaults
// and must be set before use. Bullet keeps calling after a hit, so the flag spares the remaining
// triangles the arithmetic.
struct SphereTriangles final : btTriangleCallback {
    btVector3 centre;
    btScalar r2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (closest_on_triangle(centre, t[0], t[1], t[2]) - centre).length2() <= r2) hit = true;
    }
};

// Does a sphere (world centre, radius) touch `shape` placed at `pose`?
bool sphere_touches(const btVector3& centre, btScalar radius, const btCollisionShape& shape, const btTransform& pose) {
    // Sphere, box, capsule and concave shapes are tested in the shape's own space, where boxes are
    // axis-aligned. invXform inverts by transposing the basis, so pose must hold no scale.
    const btVector3 local = pose.invXform(centre);
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
        return local.length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
        // The half extents with margin are the box's outer size. The clamped centre is the nearest
        // point of the box: local (3,0,0) against half extents of 1 gives (1,0,0), a gap of 2, so
        // a radius of 2 just touches.
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                          btClamped(local.z(), -h.z(), h.z()));
        return (q - local).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& cap = static_cast<const btCapsuleShape&>(shape);
        // The capsule is a segment from -a to a along its up axis, thickened by its radius, so the
        // segment's distance is compared with the sum of both radii.
        btVector3 a(0, 0, 0);
        a[cap.getUpAxis()] = cap.getHalfHeight();
        const btScalar r = cap.getRadius() + radius;
        return (closest_on_segment(local, -a, a) - local).length2() <= r * r;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto& comp = static_cast<const btCompoundShape&>(shape);
        // Children may be compounds themselves; the poses multiply on the way down and the first
        // touching child ends the search.
        for (int i = 0; i < comp.getNumChildShapes(); ++i)
            if (sphere_touches(centre, radius, *comp.getChildShape(i), pose * comp.getChildTransform(i))) return true;
        return false;
    }
    default:
        break;
    }
    if (shape.isConvex()) {
        // Other convex shapes go through GJK in world space. The EPA solver supplies the depth
        // when the two already overlap, where GJK alone finds no separation, and no result counts
        // as no touch.
        btSphereShape sphere(radius);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(&shape), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
        in.m_transformB = pose;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        return out.m_hasResult && out.m_distance <= 0;
    }
    if (shape.isConcave()) {
        SphereTriangles cb;
        cb.centre = local;
        cb.r2 = radius * radius;
        // The triangle search takes a box in the shape's own space; the callback then makes the
        // exact sphere test.
        const btVector3 e(radius, radius, radius);
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&cb, local - e, local + e);
        return cb.hit;
    }
    return false;
}

}  // namespace

// Sweeps a capsule, given by the centres of its two end spheres, and reports the first solid
// collider it moves into. Bad input and misses return false with hit untouched. An infinite
// max_distance is accepted and cut to reach.
bool PhysicsWorld::capsule_cast(const vec3& point1, const vec3& point2, float radius, const vec3& direction,
                                float max_distance, RaycastHit& hit, const Rigidbody* ignore, uint32_t layer_mask) {
    Impl& m = *impl_;
    if (!finite(point1) || !finite(point2) || !finite(direction) || !std::isfinite(radius) || radius <= 0 ||
        std::isnan(max_distance) || max_distance <= 0)
        return false;
    const float len = glm::length(direction);
    if (len <= 0) return false;
    // The sync is asked for only when its stamps differ from the current frame or step, so a burst
    // of queries does not repeat it. flush runs for each query, so queued changes reach Bullet
    // before the sweep.
    if (m.synced_frame != time().frame() || m.synced_step != m.step) m.sync_transforms();
    m.flush();
    const float reach = std::min(max_distance, 1e6f);
    // Unit length makes the fraction of the sweep convert to distance: direction (0,0,2) with
    // max_distance 10 covers 10 units, not 20.
    const btVector3 dir = to_bt(direction / len);
    const btVector3 a = to_bt(point1), b = to_bt(point2);
    const btVector3 axis = b - a;
    const btScalar height = axis.length();
    // Bullet's capsule stands along y.
    const btQuaternion turn = height > btScalar(1e-6) ? shortestArcQuat(btVector3(0, 1, 0), axis / height)
                                                      : btQuaternion::getIdentity();
    // Bullet's height runs between the sphere centres, without the caps. Equal points give height
    // 0, a sphere, for which no axis exists to turn to.
    btCapsuleShape capsule(radius, height);
    const btVector3 mid = (a + b) * btScalar(0.5);
    ClosestSweep cb(layer_mask, ignore, dir);
    m.world.convexSweepTest(&capsule, btTransform(turn, mid), btTransform(turn, mid + dir * reach), cb);
    if (!cb.collider) return false;
    // How far the capsule travelled before touching, not the distance to the contact point:
    // fraction 0.25 of a reach of 40 is 10.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.normal = to_glm(cb.normal.normalized());
    hit.point = to_glm(cb.point);
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->backend_() ? cb.collider->backend_()->owner : nullptr;
    hit.gameObject = cb.collider->object();
    return true;
}

// Reports the closest collider along the ray, triggers included, unlike capsule_cast. hit is
// written only when the result is true.
bool PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float max_distance, RaycastHit& hit,
                           uint32_t layer_mask) {
    Impl& m = *impl_;
    if (!finite(origin) || !finite(direction) || std::isnan(max_distance) || max_distance < 0) return false;
    const float len = glm::length(direction);
    if (len <= 0) return false;
    if (m.synced_frame != time().frame() || m.synced_step != m.step) m.sync_transforms();
    m.flush();
    // Bullet needs an end point; a million units is past any level.
    const float reach = std::min(max_distance, 1e6f);
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + direction / len * reach);
    ClosestHit cb(layer_mask);
    m.world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.point = to_glm(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = to_glm(cb.normal.normalized());
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->backend_() ? cb.collider->backend_()->owner : nullptr;
    hit.gameObject = cb.collider->object();
    return true;
}

// Lists the colliders the sphere touches, triggers included, in no particular order. out is
// emptied before the checks, so bad input leaves an empty list rather than old results. A radius
// of 0 tests a point.
void PhysicsWorld::overlap_sphere(const vec3& centre, float radius, uint32_t layer_mask, std::vector<Collider*>& out) {
    out.clear();
    Impl& m = *impl_;
    if (!finite(centre) || !std::isfinite(radius) || radius < 0) return;
    if (m.synced_frame != time().frame() || m.synced_step != m.step) m.sync_transforms();
    m.flush();
    // Kept between calls to save allocations; the pointers in it belong to one query only, hence
    // the clear.
    thread_local std::vector<const btCollisionObject*> objects;
    objects.clear();
    const btVector3 c = to_bt(centre);
    const btVector3 e(radius, radius, radius);
    const btDbvtVolume box = btDbvtVolume::FromMM(c - e, c + e);
    // The broadphase may answer from its own structure; when it returns false, its trees are
    // walked here instead.
    if (!m.broadphase.sphere_candidates(c, radius, objects))
        for (const btDbvt& tree : m.broadphase.m_sets) sphere_candidates(tree.m_root, box, c, radius * radius, objects);
    // The candidates lie all over memory in a big world: ask for all of them before testing any.
    for (const btCollisionObject* o : objects) __builtin_prefetch(o);
    // A second pass, because these two pointers can only be read from the objects requested in the
    // first.
    for (const btCollisionObject* o : objects) {
        __builtin_prefetch(o->getCollisionShape());
        __builtin_prefetch(o->getUserPointer());
    }
    for (const btCollisionObject* o : objects) {
        const auto* rec = static_cast<const CollisionRecord*>(o->getUserPointer());
        if (!rec) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        // Each child of a compound is tested on its own and matched to its collider by index, so
        // one body can add several colliders to the list.
        if (rec->children) {
            const auto& comp = static_cast<const btCompoundShape&>(*shape);
            const int n = comp.getNumChildShapes();
            for (int i = 0; i < n; ++i) {
                Collider* col = rec->collider_at(i);
                if (col && sphere_touches(c, radius, *comp.getChildShape(i), o->getWorldTransform() * comp.getChildTransform(i)) &&
                    on_layers(col, layer_mask))
                    out.push_back(col);
            }
        } else if (rec->collider && sphere_touches(c, radius, *shape, o->getWorldTransform()) &&
                   on_layers(rec->collider, layer_mask)) {
            out.push_back(rec->collider);
        }
    }
}

}  // namespace eng
