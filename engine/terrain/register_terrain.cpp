/*
 * Hooks terrains into the engine: their two component types go into the type registry, and
 * dump_terrains is handed over to be run when a scene dump is made. The dump reads the live
 * heights, so it includes writes made since loading.
 */
#include "engine/terrain/register_terrain.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"

namespace eng {

namespace {

// Lowest, highest and mean height of every terrain in the active scene, in world units.
void dump_terrains(nlohmann::json& dump) {
    if (!has_engine() || !engine().has_scene()) return;
    nlohmann::json& list = dump["terrains"];
    // The section is an array even when the scene has no terrain.
    if (!list.is_array()) list = nlohmann::json::array();
    for (Object* o : engine().scene().objects()) {
        const Terrain* t = o->get_component<Terrain>();
        if (!t) continue;
        const int w = t->resolution();
        const float* h = t->data();
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(w);
        // Starting from the first sample keeps a grid that lies wholly above 0 from reporting a
        // minimum of 0.
        float lo = h[0], hi = h[0];
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            lo = std::min(lo, h[i]);
            hi = std::max(hi, h[i]);
            sum += h[i];
        }
        const float scale = t->size().y;
        list.push_back({{"path", o->path()},
                        {"min", lo * scale},
                        {"max", hi * scale},
                        {"mean", sum / static_cast<double>(n) * scale}});
    }
}

}  // namespace

void register_terrain() {
    static bool done = false;
    if (done) return;
    // Later calls return early, so the dump section is added once and terrains are not listed
    // twice.
    done = true;
    RUBBLE_REGISTER(Terrain);
    RUBBLE_REGISTER_DERIVED(TerrainCollider, Collider);
    add_dump_section(dump_terrains);
}

}  // namespace eng
