#include "piece_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// A planar mapping in the face's own plane, v running up it: broken faces get it whatever
// their direction, and so does a sloped surface, whose tiles then run along the slope.
glm::vec2 plane_uv(const dvec3& p, const dvec3& normal) {
    const dvec3 helper = std::abs(normal.y) < 0.9 ? dvec3(0, 1, 0) : dvec3(1, 0, 0);
    const dvec3 u = glm::normalize(glm::cross(helper, normal));
    const dvec3 v = glm::cross(normal, u);
    return glm::vec2(float(glm::dot(p, u)), float(glm::dot(p, v)));
}

// Surface faces are mapped like the unbroken block: planar along the face's main axis,
// in metres from the block's corner.
glm::vec2 surface_uv(const dvec3& p, const dvec3& normal, const dvec3& half) {
    const dvec3 a = glm::abs(normal);
    const dvec3 q = p + half;
    if (std::max({a.x, a.y, a.z}) < 0.999) return plane_uv(q, normal);
    if (a.x >= a.y && a.x >= a.z) return glm::vec2(float(normal.x > 0 ? -q.z : q.z), float(q.y));
    if (a.y >= a.z) return glm::vec2(float(q.x), float(normal.y > 0 ? q.z : -q.z));
    return glm::vec2(float(normal.z > 0 ? q.x : -q.x), float(q.y));
}

}  // namespace

eng::Mesh piece_mesh(const Polytope& cell, const dvec3& centre, const dvec3& half, const std::string& name) {
    eng::Mesh m;
    m.name = name;
    for (bool interior : {false, true}) {
        eng::SubMesh sub;
        sub.first_index = uint32_t(m.indices.size());
        for (const Face& f : cell.faces) {
            if (f.interior != interior) continue;
            const uint32_t base = uint32_t(m.positions.size());
            for (const dvec3& c : f.corners) {
                m.positions.push_back(glm::vec3(c - centre));
                m.normals.push_back(glm::vec3(f.normal));
                m.uvs.push_back(interior ? plane_uv(c, f.normal) : surface_uv(c, f.normal, half));
            }
            // Faces are convex and counter-clockwise from outside: a fan keeps the winding.
            for (uint32_t i = 1; i + 1 < uint32_t(f.corners.size()); ++i) {
                m.indices.push_back(base);
                m.indices.push_back(base + i);
                m.indices.push_back(base + i + 1);
            }
        }
        sub.index_count = uint32_t(m.indices.size()) - sub.first_index;
        m.submeshes.push_back(sub);
    }
    m.compute_bounds();
    return m;
}
