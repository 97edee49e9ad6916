#pragma once
// A collider made from a mesh: its convex hull, or the triangles themselves for static geometry.
#include "engine/data/mesh.h"
#include "engine/physics/collider.h"

namespace eng {

// Convex: the hull of the mesh, usable on dynamic bodies. Not convex: the exact triangles, for
// static or kinematic colliders only (a dynamic body uses the hull and a warning is logged).
class MeshCollider final : public Collider {
public:
    const MeshRef& shared_mesh() const { return mesh_; }
    void set_shared_mesh(const MeshRef& m);
    bool convex() const { return convex_; }
    void set_convex(bool c);

    ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const override;
    static void describe(Describe<MeshCollider>& d);

private:
    MeshRef mesh_;
    bool convex_ = false;
};

}  // namespace eng
