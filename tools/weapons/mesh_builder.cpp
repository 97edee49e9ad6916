/*
 * Builds triangle meshes by appending solids to per-slot vertex and index lists, then joining the
 * lists into one mesh. Each shape call adds its own vertices and triangles to the slot it names,
 * with indices counted from the start of that slot, so shapes can be added in any order. finish()
 * runs last: it shifts those indices to fit the joined arrays and records one submesh per slot.
 * Slot numbers must lie from 0 up to the count given to the constructor, as they index the list
 * directly.
 */
#include "mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr float kTau = 6.2831853f;
}

// Grows the three arrays together, so one index addresses position, normal and uv alike.
uint32_t MeshBuilder::Part::vertex(eng::vec3 p, eng::vec3 n, eng::vec2 uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return uint32_t(positions.size() - 1);
}

void MeshBuilder::box(int slot, eng::vec3 centre, eng::vec3 half, eng::quat rotation) {
    Part& m = slots_[size_t(slot)];
    // Each face: its normal axis and two in-plane axes, counter-clockwise seen from outside.
    const eng::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.f, 1.f}) {
            const eng::vec3 n = axes[a] * s;
            eng::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            // Swapping keeps u cross v equal to n on the negative faces; without it their
            // triangles would wind the wrong way.
            if (s < 0) std::swap(u, v);
            // The dot with an absolute axis picks that axis's half extent. For n = -x, hn is still
            // +half.x, so n * hn lands at -half.x.
            const float hu = glm::dot(glm::abs(u), half), hv = glm::dot(glm::abs(v), half), hn = glm::dot(glm::abs(n), half);
            uint32_t k[4];
            const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; ++c) {
                const eng::vec3 local = n * hn + u * (cu[c] * hu) + v * (cv[c] * hv);
                // Texture in metres, so a part's grain has the same size whatever the part's size.
                k[c] = m.vertex(centre + rotation * local, rotation * n, eng::vec2(cu[c] * hu, cv[c] * hv) * 4.f);
            }
            m.indices.insert(m.indices.end(), {k[0], k[1], k[2], k[0], k[2], k[3]});
        }
}

void MeshBuilder::cylinder(int slot, eng::vec2 axis, float z0, float z1, float r0, float r1, int segments, int caps) {
    Part& m = slots_[size_t(slot)];
    // The side normal leans towards the narrow end: r0 = 2, r1 = 1 over height 1 gives slope 1, a
    // 45 degree tilt to +z.
    const float slope = (r0 - r1) / std::max(z1 - z0, 1e-6f);
    const uint32_t first = uint32_t(m.positions.size());
    // The last column repeats the first position with its own u, so the texture runs on to the
    // seam instead of rewinding across one quad. segments must be positive.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments), a = t * kTau;
        const eng::vec3 dir(std::cos(a), std::sin(a), 0);
        const eng::vec3 n = glm::normalize(dir + eng::vec3(0, 0, slope));
        const float u = t * kTau * std::max(r0, r1) * 4.f;
        m.vertex(eng::vec3(axis, z0) + dir * r0, n, eng::vec2(u, z0 * 4.f));
        m.vertex(eng::vec3(axis, z1) + dir * r1, n, eng::vec2(u, z1 * 4.f));
    }
    for (int i = 0; i < segments; ++i) {
        // Columns hold a z0 vertex then a z1 vertex, so a and b are one column, c and d the next.
        const uint32_t a = first + uint32_t(2 * i), b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    for (int end = 0; end < 2; ++end) {
        if (!(caps & (1 << end))) continue;
        const float z = end ? z1 : z0, r = end ? r1 : r0;
        const eng::vec3 n(0, 0, end ? 1.f : -1.f);
        // Caps get their own vertices because their flat normals differ from the side's at the
        // same rim.
        const uint32_t centre = m.vertex(eng::vec3(axis, z), n, eng::vec2(0));
        const uint32_t ring = uint32_t(m.positions.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = float(i) / float(segments) * kTau;
            m.vertex(eng::vec3(axis, z) + eng::vec3(std::cos(a), std::sin(a), 0) * r, n,
                     eng::vec2(std::cos(a), std::sin(a)) * r * 4.f);
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t p = ring + uint32_t(i), q = p + 1;
            // The z0 cap faces -z, so its winding is reversed.
            if (end) m.indices.insert(m.indices.end(), {centre, p, q});
            else m.indices.insert(m.indices.end(), {centre, q, p});
        }
    }
}

void MeshBuilder::rod(int slot, eng::vec3 a, eng::vec3 b, float r, int segments) {
    // A z cylinder built at the origin, then turned onto the segment.
    MeshBuilder one(1);
    const float length = glm::length(b - a);
    one.cylinder(0, eng::vec2(0), 0, length, r, r, segments);
    const eng::vec3 dir = (b - a) / std::max(length, 1e-6f);
    // The up hint must not be parallel to dir or the roll is undefined, so near-vertical rods use
    // x instead.
    const eng::quat turn = eng::look_rotation(dir, std::fabs(dir.y) > 0.9f ? eng::vec3(1, 0, 0) : eng::vec3(0, 1, 0));
    Part& m = slots_[size_t(slot)];
    const Part& p = one.slots_[0];
    // Taken before any vertex is added, since the copied indices start from 0.
    const uint32_t base = uint32_t(m.positions.size());
    for (size_t i = 0; i < p.positions.size(); ++i) m.vertex(a + turn * p.positions[i], turn * p.normals[i], p.uvs[i]);
    for (uint32_t i : p.indices) m.indices.push_back(base + i);
}

void MeshBuilder::ellipsoid(int slot, eng::vec3 centre, eng::vec3 radii, int rings, int segments) {
    Part& m = slots_[size_t(slot)];
    const uint32_t first = uint32_t(m.positions.size());
    // Poles on the z axis, so an egg's long axis points forward like the grenade flies.
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / float(rings), th = v * kTau * 0.5f;
        for (int i = 0; i <= segments; ++i) {
            const float u = float(i) / float(segments), ph = u * kTau;
            // Set to exactly zero because the sine of a rounded pi is not, and the pole vertices
            // must coincide.
            const float ring = j == 0 || j == rings ? 0.f : std::sin(th);
            const eng::vec3 s(ring * std::cos(ph), ring * std::sin(ph), -std::cos(th));
            // Dividing by radii again gives the true normal of a stretched sphere, so no radius
            // may be zero. The uv repeats a fixed 4 by 2 whatever the size.
            m.vertex(centre + s * radii, glm::normalize(s / radii), eng::vec2(u * 4.f, v * 2.f));
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + uint32_t(j) * row + uint32_t(i), b = a + 1, c = a + row, d = c + 1;
            // The rows at the poles are points: one triangle of each quad there has no area.
            if (j > 0) m.indices.insert(m.indices.end(), {a, b, c});
            // With 4 rings and 8 segments the two skips leave 48 triangles out of 64.
            if (j < rings - 1) m.indices.insert(m.indices.end(), {b, d, c});
        }
}

eng::Mesh MeshBuilder::finish(const char* name) const {
    eng::Mesh mesh;
    mesh.name = name;
    for (const Part& p : slots_) {
        // With one box in each of two slots, the second has base 24 and first_index 36. An empty
        // slot still adds a submesh with no indices, keeping submesh numbers equal to slot
        // numbers.
        const uint32_t base = uint32_t(mesh.positions.size());
        eng::SubMesh sub;
        sub.first_index = uint32_t(mesh.indices.size());
        mesh.positions.insert(mesh.positions.end(), p.positions.begin(), p.positions.end());
        mesh.normals.insert(mesh.normals.end(), p.normals.begin(), p.normals.end());
        mesh.uvs.insert(mesh.uvs.end(), p.uvs.begin(), p.uvs.end());
        for (uint32_t i : p.indices) mesh.indices.push_back(base + i);
        sub.index_count = uint32_t(mesh.indices.size()) - sub.first_index;
        mesh.submeshes.push_back(sub);
    }
    mesh.compute_bounds();
    return mesh;
}
