#pragma once
// Triangles a navigation mesh is built from: the static colliders and terrains of a scene.
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Scene;
struct Mesh;

// World-space triangle soup, y up; cross(b - a, c - a) of a walkable floor points up.
struct NavGeometry {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle

    int vertex_count() const { return static_cast<int>(verts.size() / 3); }
    int triangle_count() const { return static_cast<int>(tris.size() / 3); }
    void add_triangle(const vec3& a, const vec3& b, const vec3& c);
    // A box of `size` centred on `center` in the frame of `to_world` (outward faces).
    void add_box(const glm::mat4& to_world, const vec3& center, const vec3& size);
    // Every triangle of a mesh placed by `to_world`.
    void add_mesh(const glm::mat4& to_world, const Mesh& mesh);
};

// The static geometry of a scene overlapping the world box [lo, hi]: box and mesh colliders
// with no rigid body on them or their parents (triggers and disabled ones left out), and terrains.
NavGeometry collect_static_geometry(const Scene& scene, const vec3& lo, const vec3& hi);

}  // namespace eng
