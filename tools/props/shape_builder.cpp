/*
 * Builds meshes out of tubes, blobs, boxes and cones. The shapes append points through vertex and
 * hand index triples to triangle, which orients them and files them under the current slot. finish
 * then derives the normals from those triangles and joins the slots' runs into one index list with
 * a submesh for each used slot. It moves the collected mesh out of the builder, so it has to be
 * the last call.
 */
#include "shape_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

#include "tools/common/rng.h"

using eng::vec2;
using eng::vec3;

namespace {

constexpr float kPi = 3.14159265f;

// Folds three coordinates into the two that hash_unit takes, and stretches 0..1 to -1..1. The
// value depends on the lattice point and seed alone, so neighbouring cells agree on their shared
// corners.
float lattice(int x, int y, int z, uint32_t seed) {
    return hash_unit(x * 73 + z * 1619, y * 31 + z * 7, seed) * 2 - 1;
}

// Its slope is zero at 0 and 1, so the noise has no crease where cells meet; fade(0.25) is about
// 0.16.
float fade(float t) { return t * t * (3 - 2 * t); }

// The cross product of parallel vectors is zero and cannot be normalized, so a direction within
// about 26 degrees of vertical is crossed with x instead of y.
vec3 any_perpendicular(const vec3& d) {
    const vec3 up = std::fabs(d.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    return glm::normalize(glm::cross(d, up));
}

}  // namespace

float noise3(const vec3& p, uint32_t seed) {
    // floor rather than a plain cast keeps offsets in 0..1 for negative input: -0.3 lies in cell
    // -1 at offset 0.7, where a cast would give cell 0 and offset -0.3.
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y)), z = int(std::floor(p.z));
    const float fx = fade(p.x - float(x)), fy = fade(p.y - float(y)), fz = fade(p.z - float(z));
    auto l = [&](int i, int j, int k) { return lattice(x + i, y + j, z + k, seed); };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float a = lerp(lerp(l(0, 0, 0), l(1, 0, 0), fx), lerp(l(0, 1, 0), l(1, 1, 0), fx), fy);
    const float b = lerp(lerp(l(0, 0, 1), l(1, 0, 1), fx), lerp(l(0, 1, 1), l(1, 1, 1), fx), fy);
    return lerp(a, b, fz);
}

// The three arrays grow together, so one index means the same vertex in each of them.
uint32_t ShapeBuilder::vertex(const vec3& p, const vec2& uv) {
    mesh_.positions.push_back(p);
    mesh_.uvs.push_back(uv);
    flat_.push_back(false);
    return uint32_t(mesh_.positions.size() - 1);
}

// The caller may pass the corners in either order: if the normal points towards `inside`, two
// corners are swapped. With corners (0,0,0), (1,0,0), (0,1,0) and inside (0,0,1), the normal
// (0,0,1) gives a dot product of -1, so b and c change places. `inside` must lie off the
// triangle's plane and on the solid side. finish takes its normals from this order, so shading
// depends on it too.
void ShapeBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, const vec3& inside) {
    const vec3& pa = mesh_.positions[a];
    const vec3 n = glm::cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
    const vec3 mid = (pa + mesh_.positions[b] + mesh_.positions[c]) / 3.0f;
    if (glm::dot(n, mid - inside) < 0) std::swap(b, c);
    runs_[slot_].insert(runs_[slot_].end(), {a, b, c});
}

void ShapeBuilder::flat_triangle(const vec3& a, const vec3& b, const vec3& c, const vec3& inside, float uv_scale) {
    vec3 n = glm::cross(b - a, c - a);
    // Texture from the side the facet faces most.
    const vec3 an = glm::abs(n);
    auto uv = [&](const vec3& p) {
        if (an.y >= an.x && an.y >= an.z) return vec2(p.x, p.z) * uv_scale;
        if (an.x >= an.z) return vec2(p.z, p.y) * uv_scale;
        return vec2(p.x, p.y) * uv_scale;
    };
    // Takes three new vertices even where neighbours share a corner: finish sums normals per
    // vertex, and sharing would round off the facet's edges.
    const uint32_t ia = vertex(a, uv(a)), ib = vertex(b, uv(b)), ic = vertex(c, uv(c));
    flat_[ia] = flat_[ib] = flat_[ic] = true;
    triangle(ia, ib, ic, inside);
}

void ShapeBuilder::tube(const vec3& a, const vec3& b, float r0, float r1, int sides, bool cap_top) {
    const vec3 d = glm::normalize(b - a);
    const vec3 s = any_perpendicular(d), t = glm::cross(d, s);
    const float len = glm::length(b - a);
    std::vector<uint32_t> lo, hi;
    // Runs to `sides` inclusive: the first point is repeated with the full u, or the last strip
    // would squeeze the whole texture backwards to 0.
    for (int k = 0; k <= sides; ++k) {
        const float th = 2 * kPi * float(k) / float(sides);
        const vec3 dir = s * std::cos(th) + t * std::sin(th);
        // A whole number of repeats round the tube lets a tiling texture meet itself at the seam.
        // A radius of 0.3 gives 1.885 / 0.6 = 3.14, so 3; thin tubes get at least 1.
        const float u = float(k) / float(sides) * std::max(1.0f, std::round(r0 * 2 * kPi / 0.6f));
        lo.push_back(vertex(a + dir * r0, vec2(u, 0)));
        hi.push_back(vertex(b + dir * r1, vec2(u, len)));
    }
    for (int k = 0; k < sides; ++k) {
        const vec3 in = a + (b - a) * 0.5f;
        triangle(lo[size_t(k)], lo[size_t(k + 1)], hi[size_t(k)], in);
        triangle(hi[size_t(k)], lo[size_t(k + 1)], hi[size_t(k + 1)], in);
    }
    if (cap_top && r1 > 0) {
        // The cap is a shallow cone, its apex 0.3 of the radius beyond the end. Its inside point
        // lies back within the tube, so the faces look outwards.
        const uint32_t c = vertex(b + d * (r1 * 0.3f), vec2(0.5f, len));
        for (int k = 0; k < sides; ++k) triangle(hi[size_t(k)], hi[size_t(k + 1)], c, b - d * r1);
    }
}

void ShapeBuilder::blob(const vec3& centre, float r, const vec3& scale, float lumps, uint32_t seed, int subdivisions,
                        float uv_scale, bool flat) {
    // Icosahedron, each face split in four `subdivisions` times, corners pushed onto the sphere.
    const float g = (1 + std::sqrt(5.0f)) / 2;
    std::vector<vec3> p = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                           {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (vec3& v : p) v = glm::normalize(v);
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
        auto mid = [&](uint32_t a, uint32_t b) {
            // The two faces on an edge name its ends in opposite order; sorting them finds the
            // same midpoint. Without that the vertex would be doubled and the smooth shading would
            // break along the edge.
            const std::pair<uint32_t, uint32_t> key(std::min(a, b), std::max(a, b));
            auto it = mids.find(key);
            if (it != mids.end()) return it->second;
            p.push_back(glm::normalize(p[a] + p[b]));
            return mids[key] = uint32_t(p.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& t : f) {
            const uint32_t ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
            next.push_back({t[0], ab, ca});
            next.push_back({t[1], bc, ab});
            next.push_back({t[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f.swap(next);
    }
    std::vector<vec3> world(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        // The noise is read on the unit sphere, so the lumps keep their shape whatever the radius
        // and centre. The weights add up to 1, so the radius varies by at most `lumps`: 1.9 with
        // 0.22 stays between about 1.48 and 2.32. At 1 or more a point could reach the centre,
        // which triangle needs as its inside.
        const float bump = 1 + lumps * (0.7f * noise3(p[i] * 1.7f, seed) + 0.3f * noise3(p[i] * 4.1f, seed + 1));
        world[i] = centre + p[i] * scale * (r * bump);
    }
    if (flat) {
        for (const auto& t : f) flat_triangle(world[t[0]], world[t[1]], world[t[2]], centre, uv_scale);
        return;
    }
    std::vector<uint32_t> id(p.size());
    // Mixing z into both coordinates keeps the texture from smearing on sides that face along x,
    // where x hardly changes.
    for (size_t i = 0; i < p.size(); ++i)
        id[i] = vertex(world[i], vec2(world[i].x + world[i].z * 0.7f, world[i].y + world[i].z * 0.4f) * uv_scale);
    for (const auto& t : f) triangle(id[t[0]], id[t[1]], id[t[2]], centre);
}

void ShapeBuilder::box(const vec3& centre, const vec3& size, float yaw, float uv_scale) {
    const float c = std::cos(yaw * kPi / 180), s = std::sin(yaw * kPi / 180);
    // The bits of i choose the side: 1 for x, 2 for y, 4 for z, so corner 5 is at +x, -y, +z. Yaw
    // is in degrees, and 90 turns +x to -z.
    auto corner = [&](int i) {
        const vec3 l((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y, (i & 4 ? 0.5f : -0.5f) * size.z);
        return centre + vec3(l.x * c + l.z * s, l.y, -l.x * s + l.z * c);
    };
    // Corners go round the edge of each face, since the split below cuts along the first and
    // third. Their direction does not matter, as triangle sets it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : faces) {
        flat_triangle(corner(q[0]), corner(q[1]), corner(q[2]), centre, uv_scale);
        flat_triangle(corner(q[0]), corner(q[2]), corner(q[3]), centre, uv_scale);
    }
}

void ShapeBuilder::cone(const vec3& base, const vec3& tip, float r, int sides, uint32_t seed) {
    const vec3 d = glm::normalize(tip - base);
    const vec3 s = any_perpendicular(d), t = glm::cross(d, s);
    const uint32_t top = vertex(tip, vec2(0.5f, glm::length(tip - base)));
    const vec3 in = base + (tip - base) * 0.3f;
    std::vector<uint32_t> rim;
    for (int k = 0; k <= sides; ++k) {
        const float th = 2 * kPi * float(k % sides) / float(sides);
        // Every other rim point droops and pulls in: the ragged edge of a bough.
        const float jag = (k % 2 == 0 ? 1.0f : 0.78f) * (0.9f + 0.2f * hash_unit(k % sides, 0, seed));
        const vec3 p = base + (s * std::cos(th) + t * std::sin(th)) * (r * jag) - d * (k % 2 == 0 ? 0.25f * r : 0.0f);
        rim.push_back(vertex(p, vec2(float(k) / float(sides) * 3, 0)));
    }
    for (int k = 0; k < sides; ++k) triangle(rim[size_t(k)], rim[size_t(k + 1)], top, in);
    // The underside, so low boughs do not show a hole from below.
    const uint32_t under = vertex(base + d * (0.15f * r), vec2(0.5f, 0));
    // With the tip as the inside point these faces turn downwards. They share the rim's vertices
    // with the upper side, so finish blends the two normals there.
    for (int k = 0; k < sides; ++k) triangle(rim[size_t(k + 1)], rim[size_t(k)], under, tip);
}

eng::Mesh ShapeBuilder::finish() {
    eng::Mesh m = std::move(mesh_);
    m.normals.assign(m.positions.size(), vec3(0));
    for (const auto& run : runs_) {
        for (size_t i = 0; i + 2 < run.size(); i += 3) {
            const vec3& a = m.positions[run[i]];
            // Left at full length, which is twice the triangle's area, so large triangles weigh
            // more in the average.
            const vec3 n = glm::cross(m.positions[run[i + 1]] - a, m.positions[run[i + 2]] - a);
            for (size_t k = 0; k < 3; ++k) m.normals[run[i + k]] += n;
        }
    }
    for (size_t i = 0; i < m.normals.size(); ++i) {
        const float l = glm::length(m.normals[i]);
        // A vertex used by no triangle, or just by ones without area, has a zero sum; it gets an
        // upward normal instead of a division by zero.
        m.normals[i] = l > 1e-12f ? m.normals[i] / l : vec3(0, 1, 0);
    }
    for (const auto& run : runs_) {
        // Unused slots leave no empty submesh, so the later ones move up: a mesh with triangles in
        // slot 1 alone has them as submesh 0.
        if (run.empty()) continue;
        // The start is the index count so far, so it must be recorded before this run is appended.
        m.submeshes.push_back({uint32_t(m.indices.size()), uint32_t(run.size())});
        m.indices.insert(m.indices.end(), run.begin(), run.end());
    }
    m.compute_bounds();
    return m;
}
