#pragma once
// Convex polytopes as lists of faces, cut by planes: the cells of a Voronoi fracture.
#include <vector>

#include <glm/glm.hpp>

using dvec3 = glm::dvec3;

// One planar convex face, corners counter-clockwise seen from outside.
struct Face {
    std::vector<dvec3> corners;
    dvec3 normal{0};        // outward, unit length
    bool interior = false;  // made by a cut (a broken face), not the block's surface
};

struct Polytope {
    std::vector<Face> faces;

    bool empty() const { return faces.empty(); }
    // Keeps the part where dot(normal, x) <= offset; the cut face is marked interior.
    void clip(const dvec3& normal, double offset);
    double volume() const;
    dvec3 centroid() const;
    // Largest distance of a corner from `p`.
    double reach(const dvec3& p) const;
};

// The box with half extents `half`, centred on the origin; every face is surface.
Polytope make_box(const dvec3& half);
