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
    // Inside or on the surface, within `tolerance` metres of every face plane.
    bool contains(const dvec3& p, double tolerance = 0) const;
    dvec3 centroid() const;
    // Largest distance of a corner from `p`.
    double reach(const dvec3& p) const;
};

// The box with half extents `half`, centred on the origin; every face is surface.
Polytope make_box(const dvec3& half);
// The box cut along its x-running diagonal: full height at -z, sloping down to nothing at +z
// (a roof wedge). The slope is surface too.
Polytope make_wedge(const dvec3& half);
// The slope plane of make_wedge: the wedge is where dot(normal, x) <= 0.
dvec3 wedge_slope_normal(const dvec3& half);
