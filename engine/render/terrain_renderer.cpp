/*
 * Lists the renderer's fields for the type registry and keeps it entered in its scene's
 * RenderWorld between enable and disable; the Terrain is looked up at each call, so no pointer can
 * go stale.
 */
#include "engine/render/terrain_renderer.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"
#include "engine/terrain/terrain.h"

namespace eng {

void TerrainRenderer::describe(Describe<TerrainRenderer>& d) {
    RUBBLE_FIELD(d, flat);
    RUBBLE_FIELD(d, steep);
    RUBBLE_FIELD(d, dug);
    RUBBLE_FIELD(d, tiling);
    RUBBLE_FIELD(d, castShadows);
}

Terrain* TerrainRenderer::terrain() const { return get_component<Terrain>(); }

void TerrainRenderer::OnEnable() { RenderWorld::of(scene()).terrains.add(this); }
void TerrainRenderer::OnDisable() { RenderWorld::of(scene()).terrains.remove(this); }

}  // namespace eng
