/*
 * Makes the rendering components known to the type registry under one call, then adds a "render"
 * section to the dump. The section is a callback that captures nothing: it reads the quality
 * settings, the engine and the scene when it is run, so it reports the state of that moment and
 * not of registration.
 */
#include "engine/render/register_render.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/quality.h"
#include "engine/render/render_world.h"
#include "engine/render/terrain_renderer.h"

namespace eng {

void register_render() {
    RUBBLE_REGISTER(Camera);
    RUBBLE_REGISTER(MeshRenderer);
    RUBBLE_REGISTER(Light);
    RUBBLE_REGISTER(AmbientOcclusion);
    RUBBLE_REGISTER(Vignette);
    RUBBLE_REGISTER(Environment);
    RUBBLE_REGISTER(TerrainRenderer);
    RUBBLE_REGISTER(ParticleRenderer);
    RUBBLE_REGISTER(GraphicsQuality);
    add_dump_section([](nlohmann::json& d) {
        nlohmann::json r;
        r["qualityLevel"] = quality().level();
        r["quality"] = write_value(quality().current());
        // The engine is checked before its scene is asked for. The world is looked up with
        // system() and not RenderWorld::of(), which would add one to the scene just by dumping it.
        if (has_engine() && engine().has_scene())
            if (RenderWorld* w = engine().scene().system<RenderWorld>()) {
                r["cameras"] = w->cameras.size();
                r["renderers"] = w->renderers.size();
                r["lights"] = w->lights.size();
                r["ambientOcclusion"] = !w->ambient_occlusions.empty();
                r["vignette"] = !w->vignettes.empty();
            }
        // Stored without a scene too; it then holds the two quality entries alone.
        d["render"] = r;
    });
}

}  // namespace eng
