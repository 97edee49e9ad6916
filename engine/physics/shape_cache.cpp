/*
 * Builds Bullet collision shapes on demand and hands the same one to each request of equal kind,
 * size and source mesh. Each builder cleans up its sizes, makes a key from them and looks it up in
 * one map; an empty entry means the shape must be built now. Callers share ownership through
 * shared_ptr, so prune can tell from the use count which shapes only the cache still holds. Mesh
 * shapes are keyed by mesh address and scale, and their entries hold the mesh as well.
 */
#include "engine/physics/shape_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_convert.h"

namespace eng {

namespace {

// Part of the key, so a sphere and a box whose numbers happen to agree stay apart.
enum class Kind : int32_t { Box, Sphere, Capsule, Hull, Triangles };

// Sizes are compared to a tenth of a millimetre, so sizes computed twice still share a shape.
int32_t quantize(float v) { return static_cast<int32_t>(std::lround(static_cast<double>(v) * 1e4)); }

// What q holds depends on the kind: half extents for a box, the radius for a sphere, radius,
// height and axis for a capsule, the scale for mesh shapes. For the first three, mesh stays null.
struct Key {
    Kind kind;
    const Mesh* mesh = nullptr;
    std::array<int32_t, 3> q{};
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t h = std::hash<const void*>()(k.mesh) ^ (static_cast<size_t>(k.kind) * 0x9e3779b97f4a7c15ull);
        for (int32_t v : k.q) h = (h ^ static_cast<size_t>(static_cast<uint32_t>(v))) * 0x100000001b3ull;
        return h;
    }
};

struct Entry {
    std::shared_ptr<btCollisionShape> shape;
    MeshRef mesh;  // keeps the key's mesh pointer from being reused
    vec3 centroid{0};
};

// A triangle-mesh shape that owns its triangles.
struct OwnedTriangleMesh final : btBvhTriangleMeshShape {
    // The base class keeps only a raw pointer to the triangles. It is built first, while `m` still
    // owns them; then ownership moves to the member, which leaves the address unchanged.
    explicit OwnedTriangleMesh(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true), triangles(std::move(m)) {}
    std::unique_ptr<btTriangleMesh> triangles;
};

// Smallest half extent or radius, so that a zero size still gives a shape with some volume.
constexpr float kMinSize = 1e-4f;

// Sizes that round alike get the shape of whoever asked first: 0.5 and 0.50004 both become 5000,
// while 0.50006 becomes 5001 and is built separately.
Key key_of(Kind kind, const vec3& v, const Mesh* mesh = nullptr) {
    return Key{kind, mesh, {quantize(v.x), quantize(v.y), quantize(v.z)}};
}

// Volume centroid of a convex hull (its faces fanned into tetrahedra about a point inside).
btVector3 hull_centroid(const btConvexHullComputer& hull) {
    btVector3 inside(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) inside += hull.vertices[i];
    // The mean of the vertices lies within the hull. The max avoids dividing by zero when there
    // are none.
    inside /= btScalar(std::max(1, hull.vertices.size()));
    btVector3 sum(0, 0, 0);
    btScalar volume = 0;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        // Walks the face from its second edge until an edge leads back to `a`, giving one
        // tetrahedron per edge passed: a four-sided face yields two.
        while (e->getTargetVertex() != first->getSourceVertex()) {
            const btVector3& b = hull.vertices[e->getSourceVertex()];
            const btVector3& c = hull.vertices[e->getTargetVertex()];
            // Since `inside` is within the hull, the tetrahedra do not overlap and the absolute
            // value makes the winding of the face irrelevant.
            const btScalar v = btFabs((a - inside).dot((b - inside).cross(c - inside))) / 6;
            // A tetrahedron's centroid is the mean of its four corners; weighting by volume keeps
            // many small faces from pulling the result towards them.
            sum += (inside + a + b + c) * (v / 4);
            volume += v;
            e = e->getNextEdgeOfFace();
        }
    }
    return volume > SIMD_EPSILON ? sum / volume : inside;
}

}  // namespace

struct ShapeCache::Impl {
    std::unordered_map<Key, Entry, KeyHash> entries;
};

ShapeCache::ShapeCache() : impl_(std::make_unique<Impl>()) {}
ShapeCache::~ShapeCache() = default;

size_t ShapeCache::size() const { return impl_->entries.size(); }

void ShapeCache::prune() {
    // A use count of 1 is the map's own reference. Dropping the entry also releases the mesh it
    // held.
    std::erase_if(impl_->entries, [](const auto& e) { return e.second.shape.use_count() == 1; });
}

std::shared_ptr<btCollisionShape> ShapeCache::box(const vec3& half_extents) {
    // Negative extents, as from a mirrored scale, count as positive. This happens before the key
    // is made, so both signs share one shape.
    const vec3 h = glm::max(glm::abs(half_extents), vec3(kMinSize));
    Entry& e = impl_->entries[key_of(Kind::Box, h)];
    if (!e.shape) {
        auto* s = new btBoxShape(to_bt(h));
        // Face-to-face contacts (several points at once) keep stacks of blocks steady.
        s->initializePolyhedralFeatures();
        e.shape.reset(s);
        ++builds_;
    }
    return e.shape;
}

std::shared_ptr<btCollisionShape> ShapeCache::sphere(float radius) {
    const float r = std::max(std::abs(radius), kMinSize);
    Entry& e = impl_->entries[key_of(Kind::Sphere, vec3(r, 0, 0))];
    if (!e.shape) {
        e.shape = std::make_shared<btSphereShape>(r);
        ++builds_;
    }
    return e.shape;
}

std::shared_ptr<btCollisionShape> ShapeCache::capsule(float radius, float height, int axis) {
    const float r = std::max(std::abs(radius), kMinSize);
    // The height cannot be less than the two caps: radius 0.5 with height 0.6 is raised to 1,
    // leaving a straight part of 0, in effect a sphere. With height 2 the straight part is 1.
    const float h = std::max(height, 2 * r);
    const int a = std::clamp(axis, 0, 2);
    Entry& e = impl_->entries[key_of(Kind::Capsule, vec3(r, h, static_cast<float>(a)))];
    if (!e.shape) {
        // Bullet's capsule height is the straight part between the caps.
        const float straight = h - 2 * r;
        if (a == 0) e.shape = std::make_shared<btCapsuleShapeX>(r, straight);
        else if (a == 2) e.shape = std::make_shared<btCapsuleShapeZ>(r, straight);
        else e.shape = std::make_shared<btCapsuleShape>(r, straight);
        ++builds_;
    }
    return e.shape;
}

std::shared_ptr<btCollisionShape> ShapeCache::convex_hull(const MeshRef& mesh, const vec3& scale, vec3& centroid) {
    Entry& e = impl_->entries[key_of(Kind::Hull, scale, mesh.get())];
    if (!e.shape) {
        ++builds_;
        e.mesh = mesh;
        std::vector<vec3> pts;
        pts.reserve(mesh->positions.size());
        vec3 lo(INFINITY), hi(-INFINITY);
        for (const vec3& p : mesh->positions) {
            pts.push_back(p * scale);
            lo = glm::min(lo, pts.back());
            hi = glm::max(hi, pts.back());
        }
        // Bullet rounds a hull outwards by its margin; a thin margin keeps the surface on the mesh.
        const vec3 extent = hi - lo;
        // The margin is 2% of the thinnest side within fixed limits: a side of 0.1 gives 0.002,
        // while a side of 1 would give 0.02 and is held to 0.005.
        const float margin = std::clamp(0.02f * std::min({extent.x, extent.y, extent.z}), 0.0005f, 0.005f);
        btConvexHullComputer hull;
        hull.compute(&pts[0].x, sizeof(vec3), static_cast<int>(pts.size()), 0, 0);
        btVector3 c;
        auto* s = new btConvexHullShape();
        // A solid needs at least four corners. Either way the points are stored relative to `c`,
        // which the caller gets back to place the shape.
        if (hull.vertices.size() >= 4) {
            c = hull_centroid(hull);
            for (int i = 0; i < hull.vertices.size(); ++i) s->addPoint(hull.vertices[i] - c, false);
            s->setMargin(margin);
        } else {
            // Flat or degenerate: the points as they are, with a small margin.
            c = to_bt((lo + hi) * 0.5f);
            for (const vec3& p : pts) s->addPoint(to_bt(p) - c, false);
            s->setMargin(0.001f);
        }
        // The points were added without updating the bounds, so they are computed once here, after
        // the margin is set.
        s->recalcLocalAabb();
        s->initializePolyhedralFeatures();
        e.shape.reset(s);
        e.centroid = to_glm(c);
    }
    // Set on a cache hit too, from the entry, so callers can rely on it either way.
    centroid = e.centroid;
    return e.shape;
}

std::shared_ptr<btCollisionShape> ShapeCache::triangle_mesh(const MeshRef& mesh, const vec3& scale) {
    Entry& e = impl_->entries[key_of(Kind::Triangles, scale, mesh.get())];
    if (!e.shape) {
        ++builds_;
        e.mesh = mesh;
        auto tris = std::make_unique<btTriangleMesh>(true, false);
        const auto& idx = mesh->indices;
        const size_t n = mesh->positions.size();
        // One or two indices left over at the end are ignored: with 7 indices, the loop runs for 0
        // and 3 only.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // A triangle that points past the vertices is left out; the rest of the mesh is still
            // used.
            if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
            tris->addTriangle(to_bt(mesh->positions[idx[i]] * scale), to_bt(mesh->positions[idx[i + 1]] * scale),
                              to_bt(mesh->positions[idx[i + 2]] * scale), false);
        }
        // Bullet cannot build a tree over nothing.
        if (tris->getNumTriangles() == 0) {
            // The lookup above has already inserted an empty entry, which prune would not remove.
            // Erasing it leaves `e` dangling, so the function must return at once.
            impl_->entries.erase(key_of(Kind::Triangles, scale, mesh.get()));
            return nullptr;
        }
        e.shape = std::make_shared<OwnedTriangleMesh>(std::move(tris));
    }
    return e.shape;
}

}  // namespace eng
