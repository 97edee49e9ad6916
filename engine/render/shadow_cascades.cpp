/*
 * Splits the view into slices by distance and fits an orthographic light box around each, one per
 * shadow map. The atlas size and the light's rotation are settled first; the slices then run from
 * near to far, each starting where the last ended. A slice's eight corners are found in world
 * space, turned into light space and boxed, tightly or in a steady size. The light view sits at
 * the origin and is shared by all cascades, so their boxes can be merged into one caster box.
 */
#include "engine/render/shadow_cascades.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/view_math.h"

namespace eng {

std::array<float, 4> cascade_splits(int cascades) {
    // At distance 150 the four slices end at about 10, 30, 70 and 150: near ones are short, so
    // their texels are finer.
    if (cascades >= 4) return {0.067f, 0.2f, 0.467f, 1};
    if (cascades >= 2) return {0.33f, 1, 1, 1};
    return {1, 1, 1, 1};
}

ShadowAtlasGrid shadow_atlas_grid(int count) { return {count >= 2 ? 2 : 1, count >= 4 ? 2 : 1}; }

ShadowSetup fit_shadow_cascades(const ShadowView& v, const vec3& light_forward, float distance, int cascades,
                                ShadowProjection fit, int map_size, float caster_reach) {
    ShadowSetup s;
    // Written as a negated test so that a NaN distance also returns with count 0.
    if (!(distance > 0) || map_size <= 0) return s;
    s.count = cascades >= 4 ? 4 : cascades >= 2 ? 2 : 1;
    const ShadowAtlasGrid grid = shadow_atlas_grid(s.count);
    // Four maps of 2048 make an atlas of 4096 x 4096, two make 4096 x 2048.
    s.atlas_width = map_size * grid.cols;
    s.atlas_height = map_size * grid.rows;
    // Normalizing a zero vector would give NaN in every matrix below, so such a light shines
    // straight down.
    vec3 fwd = glm::length(light_forward) > 1e-6f ? glm::normalize(light_forward) : vec3(0, -1, 0);
    s.light_forward = fwd;
    // The light looks along its travel direction; any up that is not parallel will do.
    const vec3 up = std::abs(fwd.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    const quat light_rot = look_rotation(fwd, up);
    s.light_view = mirrored_view(vec3(0), light_rot);

    // The tangent grows without bound towards 180 degrees, hence the limit. At 60 degrees tan_y is
    // about 0.577, and at 16:9 tan_x is about 1.026.
    const float tan_y = std::tan(glm::radians(clamp(v.fov_degrees, 1.f, 179.f)) * 0.5f);
    const float tan_x = tan_y * v.aspect;
    const vec3 eye_fwd = v.rotation * vec3(0, 0, 1), eye_right = v.rotation * vec3(1, 0, 0), eye_up = v.rotation * vec3(0, 1, 0);
    const std::array<float, 4> splits = cascade_splits(s.count);

    // Starts inside out, so the first cascade's box replaces both ends.
    s.caster_box_min = vec3(1e30f);
    s.caster_box_max = vec3(-1e30f);
    float prev = std::max(v.near_plane, 0.f);
    for (int c = 0; c < s.count; ++c) {
        ShadowCascade& sc = s.cascades[static_cast<size_t>(c)];
        const float far_d = distance * splits[static_cast<size_t>(c)];
        sc.near_distance = prev;
        sc.far_distance = far_d;
        std::array<vec3, 8> corners;
        int k = 0;
        for (float d : {prev, far_d})
            for (float sy : {-1.f, 1.f})
                for (float sx : {-1.f, 1.f})
                    corners[static_cast<size_t>(k++)] = v.eye + eye_fwd * d + eye_right * (sx * tan_x * d) + eye_up * (sy * tan_y * d);
        prev = far_d;

        vec3 lo(1e30f), hi(-1e30f);
        vec2 centre_xy, half_xy;
        if (fit == ShadowProjection::StableFit) {
            // A sphere around the slice does not change as the view turns, so neither does the box size.
            const float n = sc.near_distance, f = far_d;
            const float t2 = tan_x * tan_x + tan_y * tan_y;
            // Centre on the view axis at the distance that balances the near and far corners.
            float z = 0.5f * (n + f) * (1 + t2);
            // In a wide view the balance point lies past the far plane, and the centre then stays
            // on that plane. At 60 degrees and 16:9, a slice from 0.1 to 26.4 balances at about
            // 31.6, so z becomes 26.4.
            z = std::min(z, f);
            const vec3 centre = v.eye + eye_fwd * z;
            float radius = 0;
            for (const vec3& p : corners) radius = std::max(radius, glm::length(p - centre));
            // Rounding to sixteenths hides tiny float differences as the view turns, which would
            // change the texel size and shift the grid; rounding up keeps the corners within the
            // radius. 31.09 becomes 31.125.
            radius = std::ceil(radius * 16.f) / 16.f;
            const vec3 lc = vec3(s.light_view * vec4(centre, 1));
            // Move the centre in whole texels so the map's grid stays put on the ground.
            const float texel = 2 * radius / static_cast<float>(map_size);
            centre_xy = vec2(std::floor(lc.x / texel) * texel, std::floor(lc.y / texel) * texel);
            half_xy = vec2(radius);
            // Only the depth range is taken from the corners here; the sideways size is the
            // sphere's.
            for (const vec3& p : corners) {
                const vec3 lp = vec3(s.light_view * vec4(p, 1));
                lo = glm::min(lo, lp);
                hi = glm::max(hi, lp);
            }
            sc.texel_size = texel;
        } else {
            for (const vec3& p : corners) {
                const vec3 lp = vec3(s.light_view * vec4(p, 1));
                lo = glm::min(lo, lp);
                hi = glm::max(hi, lp);
            }
            centre_xy = vec2(lo + hi) * 0.5f;
            half_xy = vec2(hi - lo) * 0.5f;
            // The box need not be square but its map is, so the longer side gives the coarser
            // texel.
            sc.texel_size = 2 * std::max(half_xy.x, half_xy.y) / static_cast<float>(map_size);
        }
        // View space looks down -z: the light sits at larger z; casters up to caster_reach behind.
        const float z_near = -(hi.z + caster_reach);
        const float z_far = -lo.z + 1;
        const glm::mat4 proj = glm::ortho(centre_xy.x - half_xy.x, centre_xy.x + half_xy.x, centre_xy.y - half_xy.y,
                                          centre_xy.y + half_xy.y, z_near, z_far);
        sc.view_proj = proj * s.light_view;
        s.caster_box_min = glm::min(s.caster_box_min, vec3(centre_xy - half_xy, lo.z));
        // Only the side towards the light is stretched, since a caster beyond lo.z cannot shade
        // the slice.
        s.caster_box_max = glm::max(s.caster_box_max, vec3(centre_xy + half_xy, hi.z + caster_reach));
    }
    return s;
}

}  // namespace eng
