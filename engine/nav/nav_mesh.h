#pragma once
// A navigation mesh built with Recast and searched with Detour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

struct NavGeometry;

// How the walkable surface is found; lengths in world units, angles in degrees.
struct NavBuildSettings {
    float cellSize = 0.3f;       // horizontal voxel size
    float cellHeight = 0.2f;     // vertical voxel size
    float agentHeight = 1.8f;    // clearance an agent needs
    float agentRadius = 0.4f;    // distance kept from walls and edges
    float agentMaxClimb = 0.5f;  // highest step an agent walks up
    float agentMaxSlope = 45;    // steepest walkable slope
};

// Owns the Detour mesh and a query object on it. Main thread only.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from `geometry` within the world box [lo, hi]. Null with a reason in `error` when the
    // box is empty or too large, the settings are not usable, or nothing walkable was found.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          const vec3& lo, const vec3& hi, std::string* error);

    // The nearest point on the mesh within `extents` (half sizes of a search box) of `p`.
    bool sample_position(const vec3& p, const vec3& extents, vec3& out) const;
    // Corner points of the shortest path from `from` to `to` (both snapped to the mesh first);
    // empty when either end is off the mesh. Ends at the reachable point nearest `to`.
    std::vector<vec3> find_path(const vec3& from, const vec3& to) const;
    // Walkable polygons in the mesh.
    int polygon_count() const;
    const NavBuildSettings& settings() const { return settings_; }
    vec3 bounds_min() const { return lo_; }
    vec3 bounds_max() const { return hi_; }

    // Engine use: the Detour objects (the crowd walks on them).
    dtNavMesh* detour() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    NavBuildSettings settings_;
    vec3 lo_{0}, hi_{0};
};

}  // namespace eng
