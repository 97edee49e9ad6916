#pragma once
// Bullet shapes shared between colliders of equal size, so new bodies build no new shapes.
#include <cstddef>
#include <memory>

#include "engine/core/math.h"
#include "engine/data/mesh.h"

class btCollisionShape;

namespace eng {

// One per physics world. Shapes are immutable once handed out; unused ones are dropped by prune().
class ShapeCache {
public:
    ShapeCache();
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // Box of these half extents (world units).
    std::shared_ptr<btCollisionShape> box(const vec3& half_extents);
    std::shared_ptr<btCollisionShape> sphere(float radius);
    // Capsule with `height` from tip to tip along `axis` (0 x, 1 y, 2 z).
    std::shared_ptr<btCollisionShape> capsule(float radius, float height, int axis);
    // Hull of the scaled mesh, moved so that its centroid is the origin; `centroid` receives the
    // centroid in the mesh's (scaled) frame.
    std::shared_ptr<btCollisionShape> convex_hull(const MeshRef& mesh, const vec3& scale, vec3& centroid);
    // The scaled triangles (static or kinematic use only).
    std::shared_ptr<btCollisionShape> triangle_mesh(const MeshRef& mesh, const vec3& scale);

    // Shapes held; shapes built since the cache was made.
    size_t size() const;
    size_t builds() const { return builds_; }
    // Drops the shapes nothing else holds.
    void prune();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    size_t builds_ = 0;
};

}  // namespace eng
