#pragma once
// Builds a mesh of several material slots from simple solids: boxes, cylinders, rings, ellipsoids.
// Units are metres in the model's own axes (+z forward, +y up); slots become submeshes in order.
#include <vector>

#include "engine/core/math.h"
#include "engine/data/mesh.h"

class MeshBuilder {
public:
    explicit MeshBuilder(int slots) : slots_(size_t(slots)) {}

    // A box of half extents `half` at `centre`, turned by `rotation`.
    void box(int slot, eng::vec3 centre, eng::vec3 half, eng::quat rotation = eng::quat(1, 0, 0, 0));
    // A cylinder along z from z0 to z1 around (x, y) = `axis`, radius r0 at z0 and r1 at z1
    // (a cone when they differ), capped at the ends that `caps` asks for (bit 0 at z0, bit 1 at z1).
    void cylinder(int slot, eng::vec2 axis, float z0, float z1, float r0, float r1, int segments, int caps = 3);
    // A tube along any direction: from `a` to `b`, radius r, capped.
    void rod(int slot, eng::vec3 a, eng::vec3 b, float r, int segments);
    // An ellipsoid of radii `radii` at `centre`, `rings` latitude bands and `segments` around.
    void ellipsoid(int slot, eng::vec3 centre, eng::vec3 radii, int rings, int segments);

    // The mesh, named `name`, with one submesh per slot.
    eng::Mesh finish(const char* name) const;

private:
    struct Part {
        std::vector<eng::vec3> positions, normals;
        std::vector<eng::vec2> uvs;
        std::vector<uint32_t> indices;
        uint32_t vertex(eng::vec3 p, eng::vec3 n, eng::vec2 uv);
    };
    std::vector<Part> slots_;
};
