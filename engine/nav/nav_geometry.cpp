/*
 * Turns scene objects into the triangle soup that NavMesh::build rasterises.
 * collect_static_geometry walks the objects and hands terrains, box colliders and mesh colliders
 * to separate helpers, which all end in add_triangle. The helpers take care of winding, because
 * the build judges from a triangle's normal whether it can be walked on.
 */
#include "engine/nav/nav_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/terrain.h"

namespace eng {

// Vertices are not shared between triangles: the second call adds vertices 3, 4 and 5. The base
// index has to be read before the pushes, which change vertex_count().
void NavGeometry::add_triangle(const vec3& a, const vec3& b, const vec3& c) {
    const int base = vertex_count();
    for (const vec3& p : {a, b, c}) {
        verts.push_back(p.x);
        verts.push_back(p.y);
        verts.push_back(p.z);
    }
    tris.insert(tris.end(), {base, base + 1, base + 2});
}

void NavGeometry::add_box(const glm::mat4& to_world, const vec3& center, const vec3& size) {
    const vec3 h = size * 0.5f;
    vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 (binary 101) lies at +x,
        // -y, +z. The face table depends on this numbering.
        const vec3 local = center + vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = vec3(to_world * glm::vec4(local, 1));
    }
    // Two triangles per face, each with its normal pointing out of the box.
    static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Reference for the outward test: a and d are opposite corners of a face, so (a + d) / 2 is
    // its centre, and the way there from mid points out of the box.
    const vec3 mid = vec3(to_world * glm::vec4(center, 1));
    for (const auto& f : faces) {
        vec3 a = c[f[0]], b = c[f[1]], d = c[f[2]], e = c[f[3]];
        // A mirrored transform (negative scale) flips the winding; put it back.
        if (glm::dot(glm::cross(b - a, d - a), (a + d) * 0.5f - mid) < 0) {
            std::swap(b, e);
        }
        add_triangle(a, b, d);
        add_triangle(a, d, e);
    }
}

void NavGeometry::add_mesh(const glm::mat4& to_world, const Mesh& mesh) {
    // A negative determinant means the transform mirrors: scale (-1, 1, 1) gives -1 and needs the
    // winding swapped, while (-1, -1, 1) gives +1 and does not.
    const bool mirrored = glm::determinant(glm::mat3(to_world)) < 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        // A triangle with an index past the vertex array is dropped and the rest of the mesh is
        // kept. The loop condition likewise ignores one or two leftover indices at the end.
        if (ia >= mesh.positions.size() || ib >= mesh.positions.size() || ic >= mesh.positions.size()) continue;
        const vec3 a = vec3(to_world * glm::vec4(mesh.positions[ia], 1));
        const vec3 b = vec3(to_world * glm::vec4(mesh.positions[ib], 1));
        const vec3 c = vec3(to_world * glm::vec4(mesh.positions[ic], 1));
        if (mirrored) add_triangle(a, c, b);
        else add_triangle(a, b, c);
    }
}

namespace {

bool is_static(const Object& o) { return o.get_component_in_parent<Rigidbody>() == nullptr; }

// The terrain's triangles inside the box, split the way its collider splits each quad.
void add_terrain(NavGeometry& g, const Terrain& t, const vec3& lo, const vec3& hi) {
    const int w = t.resolution();
    if (w < 2) return;
    const vec3 origin = t.position();
    const vec2 step = t.spacing();
    if (!(step.x > 0) || !(step.y > 0)) return;
    // Sample range covering [a, b], rounded outwards: with origin 0 and step 1, 2.5 to 6.2 gives 2
    // and 7, so quads 2 to 6 are used. Clamping to w - 1 keeps x + 1 and z + 1 valid below, and a
    // box beside the terrain gives equal ends and no quads.
    auto index_range = [&](float a, float b, float o, float s) {
        const int i0 = std::clamp(static_cast<int>(std::floor((a - o) / s)), 0, w - 1);
        const int i1 = std::clamp(static_cast<int>(std::ceil((b - o) / s)), 0, w - 1);
        return std::pair{i0, i1};
    };
    const auto [x0, x1] = index_range(lo.x, hi.x, origin.x, step.x);
    const auto [z0, z1] = index_range(lo.z, hi.z, origin.z, step.y);
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
            const vec3 p00 = t.sample_position(x, z), p10 = t.sample_position(x + 1, z);
            const vec3 p01 = t.sample_position(x, z + 1), p11 = t.sample_position(x + 1, z + 1);
            // Up-facing: z runs forward and x right, so (p00, p01, p10) winds with its normal up.
            g.add_triangle(p00, p01, p11);
            g.add_triangle(p00, p11, p10);
        }
}

}  // namespace

NavGeometry collect_static_geometry(const Scene& scene, const vec3& lo, const vec3& hi) {
    NavGeometry g;
    for (Object* o : scene.objects()) {
        if (!o->active_in_hierarchy() || o->destroy_pending()) continue;
        // Terrain is handled before the rigid body test, so that test applies to colliders only.
        if (const Terrain* t = o->get_component<Terrain>(); t && t->enabled()) add_terrain(g, *t, lo, hi);
        if (!is_static(*o)) continue;
        const glm::mat4 m = o->transform().local_to_world();
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (const auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && !box->is_trigger())
                g.add_box(m, box->center(), box->size());
            else if (const auto* mc = dynamic_cast<const MeshCollider*>(c.get());
                     mc && !mc->is_trigger() && mc->shared_mesh())
                g.add_mesh(m, *mc->shared_mesh());
        }
    }
    return g;
}

}  // namespace eng
