/*
 * Turns a mesh into a collision shape taken from the shape cache: a hull if the collider is convex
 * or its body dynamic, otherwise the triangles. Both setters report through shape_changed().
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/object.h"
#include "engine/physics/shape_cache.h"

namespace eng {

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.property("sharedMesh", &MeshCollider::shared_mesh, &MeshCollider::set_shared_mesh);
    d.property("convex", &MeshCollider::convex, &MeshCollider::set_convex);
}

void MeshCollider::set_shared_mesh(const MeshRef& m) {
    mesh_ = m;
    shape_changed();
}

void MeshCollider::set_convex(bool c) {
    if (c == convex_) return;
    convex_ = c;
    shape_changed();
}

ColliderShape MeshCollider::make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const {
    ColliderShape s;
    // A result with a null shape means there is nothing to collide with; a body's rebuild skips
    // such a collider.
    if (!mesh_ || mesh_->positions.empty()) return s;
    if (convex_ || dynamic) {
        if (!convex_)
            log_warning((object() ? object()->path() : std::string("?")) +
                        ": a MeshCollider on a dynamic body must be convex; its convex hull is used");
        vec3 centroid{0};
        s.shape = cache.convex_hull(mesh_, scale, centroid);
        // The centroid filled in by the cache becomes the shape's offset from the collider's
        // transform.
        s.position = centroid;
        return s;
    }
    if (mesh_->indices.size() < 3) return s;
    s.shape = cache.triangle_mesh(mesh_, scale);
    s.can_move = false;
    return s;
}

}  // namespace eng
