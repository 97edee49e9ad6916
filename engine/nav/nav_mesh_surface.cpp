/*
 * Turns the static geometry inside a box around the object into a navigation mesh and hands it to
 * the scene's NavWorld, which owns it from then on. Start runs the build once and BuildNavMesh can
 * run it again later. A failed build leaves the mesh that was there before in use.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_world.h"

namespace eng {

void NavMeshSurface::describe(Describe<NavMeshSurface>& d) {
    RUBBLE_FIELD(d, center);
    RUBBLE_FIELD(d, size);
    RUBBLE_FIELD(d, cellSize);
    RUBBLE_FIELD(d, cellHeight);
    RUBBLE_FIELD(d, agentHeight);
    RUBBLE_FIELD(d, agentRadius);
    RUBBLE_FIELD(d, agentMaxClimb);
    RUBBLE_FIELD(d, agentMaxSlope);
    RUBBLE_METHOD(d, BuildNavMesh);
}

NavBuildSettings NavMeshSurface::build_settings() const {
    return NavBuildSettings{cellSize, cellHeight, agentHeight, agentRadius, agentMaxClimb, agentMaxSlope};
}

// Every object of the loaded scene exists and was created by now, so all static geometry is there.
void NavMeshSurface::Start() { build(); }

bool NavMeshSurface::build() {
    // The box follows the object's position but not its rotation: at x = 10 with no center offset
    // and a size of 100, it spans x from -40 to 60.
    const vec3 mid = transform().position() + center;
    const vec3 lo = mid - size * 0.5f, hi = mid + size * 0.5f;
    std::string error;
    auto mesh = NavMesh::build(collect_static_geometry(scene(), lo, hi), build_settings(), lo, hi, &error);
    if (!mesh) {
        log_warning(object()->path() + ": no navigation mesh: " + error);
        return false;
    }
    NavWorld::of(scene()).set_mesh(std::move(mesh));
    return true;
}

}  // namespace eng
