#pragma once
// Where the sun's shadow maps look: the view split into cascades, each fitted with an ortho box.
#include <array>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"
#include "engine/render/quality.h"

namespace eng {

// What the cascade fit needs to know about the view.
struct ShadowView {
    vec3 eye{0};
    quat rotation{1, 0, 0, 0};
    float fov_degrees = 60;   // vertical
    float aspect = 16.f / 9.f;
    float near_plane = 0.1f;
};

struct ShadowCascade {
    glm::mat4 view_proj{1};   // world to the cascade's clip space (GL convention, mirrored view)
    float near_distance = 0;  // along the view axis, world units
    float far_distance = 0;
    float texel_size = 0;     // world units one shadow texel covers
};

struct ShadowSetup {
    int count = 0;            // maps in use (1, 2 or 4); 0: no shadows
    std::array<ShadowCascade, 4> cascades;
    vec3 light_forward{0, -1, 0};
    // Light-space box that holds every cascade, stretched toward the light for casters outside the view.
    vec3 caster_box_min{0}, caster_box_max{0};
    glm::mat4 light_view{1};
    // Texels of the atlas the maps share, tiles side by side (see shadow_atlas_grid); 0 without shadows.
    int atlas_width = 0, atlas_height = 0;
};

// Tiles across and down of the atlas that holds `count` cascade maps: 1 x 1, 2 x 1 or 2 x 2.
struct ShadowAtlasGrid {
    int cols = 1, rows = 1;
};
ShadowAtlasGrid shadow_atlas_grid(int count);

// Share of the shadow distance where each cascade ends (the last is 1).
std::array<float, 4> cascade_splits(int cascades);

// Fits `cascades` (0: one map) over `distance` world units of the view. `map_size` is one
// cascade's texels per side; stable fit snaps each box to whole texels so shadows hold still.
// `caster_reach` is how far toward the light casters are looked for. Distance 0 gives count 0.
ShadowSetup fit_shadow_cascades(const ShadowView& view, const vec3& light_forward, float distance, int cascades,
                                ShadowProjection fit, int map_size, float caster_reach = 200);

}  // namespace eng
