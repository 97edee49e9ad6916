/*
 * Makes the navigation components known to the type registry and adds a "nav" section to the scene
 * dump, with the mesh's polygon count and the state of each agent.
 */
#include "engine/nav/register_nav.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world.h"

namespace eng {

void register_nav() {
    RUBBLE_REGISTER(NavMeshSurface);
    RUBBLE_REGISTER(NavMeshAgent);
    // The callback captures nothing and looks up the scene whenever it runs, so it holds no
    // pointer to an old one.
    add_dump_section([](nlohmann::json& d) {
        if (!engine().has_scene()) return;
        // Unlike NavWorld::of, this lookup doesn't create a missing world.
        const NavWorld* w = engine().scene().system<NavWorld>();
        auto& n = d["nav"];
        n["polygons"] = w && w->mesh() ? w->mesh()->polygon_count() : 0;
        n["agents"] = nlohmann::json::array();
        for (Object* o : engine().scene().objects())
            if (const auto* a = o->get_component<NavMeshAgent>())
                n["agents"].push_back({{"object", o->path()},
                                       {"onNavMesh", a->isOnNavMesh()},
                                       {"remainingDistance", a->remainingDistance()},
                                       {"destination", write_value(a->destination())}});
    });
}

}  // namespace eng
