#pragma once
// One frame's drawing, prepared on the CPU without GL: instance batches, lights, shadows, effects.
// The GL backend uploads and draws it; benchmarks and tests build it headless.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"
#include "engine/data/mesh.h"
#include "engine/render/camera.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/shadow_cascades.h"

namespace eng {

class TerrainRenderer;

// Per-instance data of a lit mesh, laid out as the vertex shader reads it (84 bytes).
struct PackedInstance {
    float model[12];        // rows 0..2 of the object-to-world matrix
    uint32_t color[2];      // material colour per submesh slot, sRGB RGBA8
    uint16_t layer[4];      // texture array layers: albedo 0, normal 0, albedo 1, normal 1
    uint8_t surface[4];     // metallic 0, smoothness 0, metallic 1, smoothness 1 (unorm8)
    uint32_t emission;      // slot 0 emission: RGB unorm8 times alpha × 16
    uint32_t tiling[2];     // half2 texture repeats per slot
    uint8_t offset[4];      // texture offset per slot (u0, v0, u1, v1 in 1/256 of the texture); 0 unless varied
};
static_assert(sizeof(PackedInstance) == 84);

// Every instance of one mesh whose textures sit in one texture array group.
struct MeshBatch {
    MeshRef mesh;
    int group = 0;
    float wind = 0;  // sway of the batch's materials (0 when the quality level keeps plants still)
    std::vector<PackedInstance> instances;
};

// One shadow caster, laid out as the shadow pass's vertex shader reads it (52 bytes).
struct CasterInstance {
    float model[12];  // rows 0..2 of the object-to-world matrix
    float wind = 0;   // sway, the same as its drawn instance's batch, so the shadow moves with it
};
static_assert(sizeof(CasterInstance) == 52);

// Shadow casters of one mesh, and which cascades each one reaches.
struct CasterBatch {
    MeshRef mesh;
    std::vector<CasterInstance> instances;
    std::vector<uint8_t> cascades;  // bit c: inside cascade c's box (stretched toward the light)
};

struct PointLightData {
    vec3 position{0};
    float range = 10;
    vec3 color{1};  // colour × intensity
};

// Camera-facing quad per particle (48 bytes).
struct ParticleInstance {
    vec3 position;
    float size;
    vec4 color;      // linear RGB × tint, alpha
    float life = 0;  // 0 at birth, 1 at the end of its lifetime: picks the flipbook frame
    float angle = 0; // radians the quad is turned in the view plane
    float pad[2] = {0, 0};
};

// Particles that share a texture and blend mode, drawn in one call (alpha ones far to near).
struct ParticleBatch {
    std::string texture;  // empty: a soft round dot
    ParticleBlend blend = ParticleBlend::Alpha;
    bool lit = true;
    float softness = 0.6f;
    int flipbook_columns = 1, flipbook_rows = 1;  // frames of the texture, left to right, top to bottom
    std::vector<ParticleInstance> instances;
};

// Sky, ambient and fog values in effect (the scene's Environment or the defaults).
struct EnvironmentData {
    vec3 sky_zenith{0.12f, 0.28f, 0.66f};
    vec3 sky_horizon{0.58f, 0.70f, 0.86f};
    vec3 ground_color{0.33f, 0.30f, 0.26f};
    float ambient_intensity = 1;
    float fog_density = 0.0022f;
    float fog_height_falloff = 0.03f;
    float exposure = 1;
    float sun_size = 1;
    float cloud_cover = 0;
};

// One camera's view of the frame.
struct ViewPlan {
    const Camera* camera = nullptr;
    glm::mat4 view{1}, proj{1};
    vec3 eye{0};
    float near_plane = 0.1f, far_plane = 1000;
    int x = 0, y = 0, width = 1, height = 1;  // viewport in pixels
    CameraClear clear = CameraClear::Skybox;
    vec4 background{0, 0, 0, 1};

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;      // instances far to near
    std::vector<CasterBatch> casters;
    std::vector<const TerrainRenderer*> terrains;
    std::vector<ParticleBatch> particles;    // alpha batches first, then additive
    std::vector<PointLightData> point_lights;  // nearest and brightest first, at most kMaxPointLights

    bool sun = false;
    vec3 sun_forward{0, -1, 0};              // direction the sunlight travels
    vec3 sun_color{0};                       // colour × intensity
    ShadowSetup shadows;                     // count 0: no sun shadows
    bool soft_shadows = false;
    bool wind_sway = false;                  // plants move in the wind (the quality level allows it)

    EnvironmentData environment;
    bool ambient_occlusion = false;
    float ao_intensity = 1, ao_radius = 0.6f;
    bool vignette = false;
    float vignette_intensity = 0.35f, vignette_smoothness = 0.45f;

    size_t instance_count = 0;               // opaque + transparent instances drawn
};

constexpr int kMaxPointLights = 32;

struct FramePlan {
    int width = 0, height = 0;
    std::vector<ViewPlan> views;
};

}  // namespace eng
