#pragma once
// What a scene has to draw: the live, enabled cameras, renderers, lights and post effects.
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/scene.h"

namespace eng {

class Camera;
class MeshRenderer;
class Light;
class AmbientOcclusion;
class Vignette;
class TerrainRenderer;
class ParticleRenderer;
class Environment;

// Per-scene list of drawable things; components join while active and enabled.
class RenderWorld final : public SceneSystem {
public:
    // The scene's render world, made on first use.
    static RenderWorld& of(Scene& scene);

    ComponentList<Camera> cameras;
    ComponentList<MeshRenderer> renderers;
    ComponentList<Light> lights;
    ComponentList<AmbientOcclusion> ambient_occlusions;
    ComponentList<Vignette> vignettes;
    ComponentList<TerrainRenderer> terrains;
    ComponentList<ParticleRenderer> particles;
    ComponentList<Environment> environments;

    // Enabled camera with the highest depth (the first of equals); nullptr when none.
    Camera* main_camera() const;
    // Enabled cameras, lowest depth first (the drawing order).
    std::vector<Camera*> cameras_in_draw_order() const;
};

}  // namespace eng
