/*
 * Builds a navigation mesh and answers point and path queries on it. The build runs Recast's
 * stages in a fixed order, each reading the result of the one before: voxels, open spans, regions,
 * contours, polygons, detail heights. The result is packed into one Detour tile, and the NavMesh
 * keeps that mesh with a query object for sample_position and find_path. Any failing stage ends
 * the build with a null result and a reason.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "engine/nav/nav_geometry.h"

namespace eng {

namespace {

// Detour's default query filter passes a polygon only if it has at least one flag set, so polygons
// left at 0 are never walked on.
constexpr unsigned short kWalkFlag = 1;
// One solo mesh: Detour addresses vertices with 16 bits, and a build much larger than this
// takes seconds; levels build the area around the player instead.
constexpr int kMaxGridCells = 4096;

// Frees Recast's intermediate results however the build ends.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Recast's free functions accept null, so stages that were never reached need no check.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// isfinite comes first to refuse infinity, which would pass the lower bound.
bool usable(float v, float lo) { return std::isfinite(v) && v >= lo; }

}  // namespace

// The query refers to the mesh, so it is freed first. Both calls accept null, which lets build()
// drop a NavMesh that is only partly set up.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, const vec3& lo,
                                        const vec3& hi, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<NavMesh> {
        if (error) *error = why;
        return nullptr;
    };
    // The minimum cell sizes also protect the divisions below from zero.
    if (!usable(s.cellSize, 0.01f) || !usable(s.cellHeight, 0.01f) || !usable(s.agentHeight, 0) ||
        !usable(s.agentRadius, 0) || !usable(s.agentMaxClimb, 0) || !std::isfinite(s.agentMaxSlope))
        return fail("navigation settings need finite sizes (cells at least 0.01)");
    if (!finite(lo) || !finite(hi) || !(hi.x > lo.x) || !(hi.y > lo.y) || !(hi.z > lo.z))
        return fail("the navigation build box is empty");
    if (geometry.triangle_count() == 0) return fail("no static geometry inside the navigation build box");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent, so voxels never promise more room than it has: with the
    // defaults, a climb of 0.5 / 0.2 = 2.5 becomes 2 cells and a radius of 0.4 / 0.3 = 1.33
    // becomes 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells: an isolated patch under 64 cells is dropped, which at cell size
    // 0.3 is 5.76 square units. Regions under 400 cells are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour allows in a polygon.
    cfg.maxVertsPerPoly = 6;
    // The two detail values are in world units, unlike the cell counts above.
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = 1 * cfg.ch;
    cfg.bmin[0] = lo.x, cfg.bmin[1] = lo.y, cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x, cfg.bmax[1] = hi.y, cfg.bmax[2] = hi.z;
    // Width runs along x and height along z. At cell size 0.3, the limit of 4096 cells allows a
    // side of about 1229 units.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
        return fail("the navigation build box is too large for its cell size (" + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells)");

    rcContext ctx(false);
    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the navigation heightfield");
    const int nt = geometry.triangle_count();
    // Zero is Recast's unwalkable area, and the next call marks only triangles whose normal is
    // close enough to up. Steep ones are still rasterised, so they block the way as walls.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.verts.data(), geometry.vertex_count(),
                            geometry.tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), geometry.vertex_count(), geometry.tris.data(),
                              areas.data(), nt, *p.solid, cfg.walkableClimb))
        return fail("navigation rasterisation failed");
    // This filter can make low obstacles walkable, while the next two only take walkability away,
    // so it has to run first. All three must come before compaction, which reads their result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.compact = rcAllocCompactHeightfield();
    if (!p.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact))
        return fail("navigation compaction failed");
    // Shrinks the walkable area by the agent's radius, so paths for the agent's centre need no
    // further wall clearance.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact)) return fail("navigation erosion failed");
    // rcBuildRegions grows its regions from this field, so it must be built first.
    if (!rcBuildDistanceField(&ctx, *p.compact)) return fail("navigation distance field failed");
    if (!rcBuildRegions(&ctx, *p.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("navigation regions failed");
    p.contours = rcAllocContourSet();
    if (!p.contours ||
        !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours))
        return fail("navigation contours failed");
    p.poly = rcAllocPolyMesh();
    if (!p.poly || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.poly))
        return fail("navigation polygons failed");
    p.detail = rcAllocPolyMeshDetail();
    if (!p.detail ||
        !rcBuildPolyMeshDetail(&ctx, *p.poly, *p.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.detail))
        return fail("navigation detail mesh failed");
    // Tested here because dtCreateNavMeshData also refuses an empty mesh, and its failure is
    // reported as too many vertices.
    if (p.poly->npolys == 0) return fail("nothing walkable inside the navigation build box");
    for (int i = 0; i < p.poly->npolys; ++i)
        p.poly->flags[i] = p.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    // The zeroed fields that are not set below mean no off-mesh links and tile position 0, 0.
    std::memset(&params, 0, sizeof(params));
    params.verts = p.poly->verts;
    params.vertCount = p.poly->nverts;
    params.polys = p.poly->polys;
    params.polyAreas = p.poly->areas;
    params.polyFlags = p.poly->flags;
    params.polyCount = p.poly->npolys;
    params.nvp = p.poly->nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // Detour takes the agent's sizes in world units, so these come from the settings and not from
    // the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, p.poly->bmin);
    rcVcopy(params.bmax, p.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // The data block holds its own copy of the arrays, so the Recast parts can be freed on return.
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the navigation mesh has too many vertices");

    // The constructor is private, which rules out make_unique.
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = s;
    nav->lo_ = lo;
    nav->hi_ = hi;
    nav->mesh_ = dtAllocNavMesh();
    // The mesh owns the data only once it accepted it.
    if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("the navigation mesh could not be set up");
    }
    nav->query_ = dtAllocNavMeshQuery();
    // 2048 is the size of the search node pool; a search that runs out of nodes gives a partial
    // path.
    if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, 2048)))
        return fail("the navigation query could not be set up");
    return nav;
}

bool NavMesh::sample_position(const vec3& p, const vec3& extents, vec3& out) const {
    if (!finite(p)) return false;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    const float pos[3] = {p.x, p.y, p.z}, ext[3] = {extents.x, extents.y, extents.z};
    // Finding nothing still counts as success in Detour and leaves ref at 0, so both are tested.
    // `out` is written only when a point was found.
    if (dtStatusFailed(query_->findNearestPoly(pos, ext, &filter, &ref, nearest)) || !ref) return false;
    out = vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Works in two steps: findPath gives the chain of polygons from start to goal, then
// findStraightPath pulls a line tight through it and returns its corners.
std::vector<vec3> NavMesh::find_path(const vec3& from, const vec3& to) const {
    std::vector<vec3> out;
    if (!finite(from) || !finite(to)) return out;
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z}, sa[3], sb[3];
    dtPolyRef ra = 0, rb = 0;
    query_->findNearestPoly(a, ext, &filter, &ra, sa);
    query_->findNearestPoly(b, ext, &filter, &rb, sb);
    if (!ra || !rb) return out;
    // Bounds both the polygon chain and the corner points. A longer chain is cut off at its far
    // end and then handled like a partial path.
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(query_->findPath(ra, rb, sa, sb, &filter, polys, &npolys, kMaxPolys)) || npolys == 0)
        return out;
    // A partial path ends on the last polygon; aim at the point there nearest the goal.
    float end[3];
    rcVcopy(end, sb);
    if (polys[npolys - 1] != rb) query_->closestPointOnPoly(polys[npolys - 1], sb, end, nullptr);
    float straight[kMaxPolys * 3];
    int ns = 0;
    if (dtStatusFailed(query_->findStraightPath(sa, end, polys, npolys, straight, nullptr, nullptr, &ns, kMaxPolys)))
        return out;
    for (int i = 0; i < ns; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return out;
}

int NavMesh::polygon_count() const {
    int n = 0;
    // The const pointer selects the public getTile; Detour's non-const overload is private.
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Unused tile slots have no header.
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

}  // namespace eng
