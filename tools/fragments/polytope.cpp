/*
 * Holds a convex solid as a list of flat faces and cuts it down plane by plane. make_box supplies
 * a starting solid, and clip replaces the face list with what lies behind a plane, closing the
 * hole with a new face. The measuring methods read that list without changing it: volume and
 * centroid depend on corners running counter-clockwise seen from outside, contains on the stored
 * normals. Code that adds or reorders faces must keep both in step.
 */
#include "polytope.h"

#include <algorithm>
#include <cmath>

namespace {

// Distances this close to a plane count as on it (block sizes are about a metre).
constexpr double kEps = 1e-9;

// Neighbouring faces share the edge that is cut, so each reports the same crossing point; the cap
// needs it once.
void add_unique(std::vector<dvec3>& pts, const dvec3& p) {
    for (const dvec3& q : pts)
        if (glm::length(q - p) < 1e-7) return;
    pts.push_back(p);
}

// Drops repeated neighbours so that a face never has a zero-length edge.
void drop_repeats(std::vector<dvec3>& c) {
    std::vector<dvec3> out;
    for (const dvec3& p : c)
        if (out.empty() || glm::length(out.back() - p) > 1e-7) out.push_back(p);
    while (out.size() > 1 && glm::length(out.front() - out.back()) < 1e-7) out.pop_back();
    c = std::move(out);
}

// The cross products of a fan add up to twice the area of a flat polygon. Fewer than three corners
// give 0.
double face_area(const Face& f) {
    dvec3 sum(0);
    for (size_t i = 1; i + 1 < f.corners.size(); ++i)
        sum += glm::cross(f.corners[i] - f.corners[0], f.corners[i + 1] - f.corners[0]);
    return 0.5 * glm::length(sum);
}

}  // namespace

// Keeps the side where dot(normal, p) <= offset. The normal must have unit length, as the
// tolerances are distances and the cap takes it over unchanged.
void Polytope::clip(const dvec3& normal, double offset) {
    std::vector<Face> kept;
    std::vector<dvec3> on_plane;
    bool cut = false;
    for (Face& f : faces) {
        const size_t n = f.corners.size();
        std::vector<double> d(n);
        for (size_t i = 0; i < n; ++i) {
            d[i] = glm::dot(normal, f.corners[i]) - offset;
            // Snapping to exactly 0 makes the corner itself the cut point, with no second crossing
            // a hair away from it.
            if (std::abs(d[i]) < kEps) d[i] = 0;
        }
        std::vector<dvec3> out;
        for (size_t i = 0; i < n; ++i) {
            const dvec3& a = f.corners[i];
            const dvec3& b = f.corners[(i + 1) % n];
            const double da = d[i], db = d[(i + 1) % n];
            // A corner on the plane is kept and does not count as a cut. For an edge from -1 to 3
            // the crossing below lies at -1 / (-1 - 3) = 0.25 of the way.
            if (da <= 0) out.push_back(a);
            if (da > 0) cut = true;
            // The edge crosses the plane strictly: add the crossing point.
            if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
        }
        // Gathered before small faces are dropped: a face left with just an edge on the plane
        // vanishes, but the cap still needs its corners.
        for (const dvec3& p : out)
            if (std::abs(glm::dot(normal, p) - offset) < 1e-7) add_unique(on_plane, p);
        drop_repeats(out);
        if (out.size() < 3) continue;
        f.corners = std::move(out);
        if (face_area(f) < 1e-12) continue;
        kept.push_back(std::move(f));
    }
    faces = std::move(kept);
    // Without a cut there is no hole to close, even if a face lies in the plane.
    if (!cut || faces.empty() || on_plane.size() < 3) {
        if (cut && on_plane.size() < 3) faces.clear();  // nothing left but a sliver
        return;
    }
    // The cap: the points on the plane, ordered counter-clockwise about the outward normal.
    dvec3 centre(0);
    for (const dvec3& p : on_plane) centre += p;
    centre /= double(on_plane.size());
    // Picks an axis well away from the normal, since the cross product of near-parallel vectors
    // has no usable direction.
    const dvec3 helper = std::abs(normal.x) < 0.9 ? dvec3(1, 0, 0) : dvec3(0, 1, 0);
    const dvec3 u = glm::normalize(glm::cross(helper, normal));
    const dvec3 v = glm::cross(normal, u);
    // u, v and normal are right-handed, so a growing angle runs counter-clockwise seen from
    // outside. The mean point lies inside the convex outline, which gives each corner its own
    // angle.
    std::sort(on_plane.begin(), on_plane.end(), [&](const dvec3& a, const dvec3& b) {
        return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u)) <
               std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    Face cap;
    cap.corners = std::move(on_plane);
    cap.normal = normal;
    // Marks a broken face; piece_mesh sorts by this flag into submesh 1.
    cap.interior = true;
    if (face_area(cap) >= 1e-12) faces.push_back(std::move(cap));
}

// Adds the signed tetrahedra between one corner and each fan triangle. Faces that contain that
// corner add nothing.
double Polytope::volume() const {
    if (faces.empty()) return 0;
    const dvec3 o = faces[0].corners[0];
    double v = 0;
    for (const Face& f : faces)
        for (size_t i = 1; i + 1 < f.corners.size(); ++i)
            v += glm::dot(f.corners[0] - o, glm::cross(f.corners[i] - o, f.corners[i + 1] - o)) / 6.0;
    return v;
}

// Averages the tetrahedra's middles, weighted by signed volume. A solid without volume returns its
// first corner instead of dividing by zero.
dvec3 Polytope::centroid() const {
    if (faces.empty()) return dvec3(0);
    const dvec3 o = faces[0].corners[0];
    double v = 0;
    dvec3 c(0);
    for (const Face& f : faces)
        for (size_t i = 1; i + 1 < f.corners.size(); ++i) {
            const dvec3 a = f.corners[0], b = f.corners[i], e = f.corners[i + 1];
            const double t = glm::dot(a - o, glm::cross(b - o, e - o)) / 6.0;
            v += t;
            c += t * (o + a + b + e) / 4.0;
        }
    return std::abs(v) > 0 ? c / v : o;
}

// Being behind each face is enough because the solid is convex. A negative tolerance asks for a
// margin inside; an empty solid contains nothing.
bool Polytope::contains(const dvec3& p, double tolerance) const {
    for (const Face& f : faces)
        if (glm::dot(f.normal, p - f.corners[0]) > tolerance) return false;
    return !faces.empty();
}

// The farthest corner bounds the whole convex solid; 0 when it is empty.
double Polytope::reach(const dvec3& p) const {
    double r = 0;
    for (const Face& f : faces)
        for (const dvec3& q : f.corners) r = std::max(r, glm::length(q - p));
    return r;
}

Polytope make_box(const dvec3& h) {
    Polytope p;
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {1.0, -1.0}) {
            Face f;
            f.normal = dvec3(0);
            f.normal[axis] = sign;
            // u x v = normal, so corners (-u-v, u-v, u+v, -u+v) run counter-clockwise from outside.
            dvec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            // Swapping turns u x v round, to match the normal of the negative side.
            if (sign < 0) std::swap(u, v);
            const dvec3 c = f.normal * h[axis];
            for (auto [su, sv] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
                dvec3 q = c;
                for (int k = 0; k < 3; ++k) q[k] += (su * u[k] + sv * v[k]) * h[k];
                f.corners.push_back(q);
            }
            p.faces.push_back(std::move(f));
        }
    return p;
}

// Normal of the plane y / h.y + z / h.z = 0; equal half sizes give (0, 0.707, 0.707).
dvec3 wedge_slope_normal(const dvec3& h) { return glm::normalize(dvec3(0, 1 / h.y, 1 / h.z)); }

Polytope make_wedge(const dvec3& half) {
    Polytope p = make_box(half);
    // The plane runs through the top edge at -z and the bottom edge at +z, so it passes the centre.
    p.clip(wedge_slope_normal(half), 0);
    // clip marked the slope as broken, but it belongs to the block's own surface and needs that
    // mapping and material.
    for (Face& f : p.faces) f.interior = false;
    return p;
}
