// Camera-facing quads, one instance per particle; lighting is taken at the particle's centre.
#include "frame.glsl"
#include "sky.glsl"

layout(location = 0) in vec2 a_corner;    // -0.5..0.5
layout(location = 5) in vec4 i_pos_size;  // xyz, size
layout(location = 6) in vec4 i_color;

uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
uniform int u_lit;

out vec2 v_uv;
out vec4 v_color;
out float v_view_depth;
out float v_fog;
flat out vec3 v_fog_color;
flat out float v_size;

void main() {
    vec3 centre = i_pos_size.xyz;
    float size = i_pos_size.w;
    vec3 world = centre + (u_cam_right * a_corner.x + u_cam_up * a_corner.y) * size;
    v_uv = a_corner + 0.5;
    v_size = size;
    vec3 c = srgb_to_linear(clamp(i_color.rgb, 0.0, 1.0));
    if (u_lit != 0) {
        // Smoke scatters light: half of the sun from any side, plus the sky all round.
        vec3 light = mix(u_ground.rgb, mix(u_sky_horizon.rgb, u_sky_zenith.rgb, 0.5), 0.7) * u_sky_zenith.w;
        if (u_sun_dir.w > 0.5) light += u_sun_color.rgb * 0.55;
        int count = int(u_point_count.x + 0.5);
        for (int i = 0; i < 32; ++i) {
            if (i >= count) break;
            vec3 d = u_point_pos[i].xyz - centre;
            float d2 = dot(d, d);
            float range = u_point_pos[i].w;
            if (d2 >= range * range) continue;
            float w = clamp(1.0 - pow(sqrt(d2) / range, 4.0), 0.0, 1.0);
            light += u_point_color[i].rgb * w * w / (d2 + 1.0);
        }
        c *= light;
    } else {
        // Unlit particles glow: fire and sparks are brighter than white.
        c *= 2.5;
    }
    v_color = vec4(c, i_color.a);
    vec4 view = u_view * vec4(world, 1.0);
    v_view_depth = -view.z;
    v_fog = fog_transmittance(centre);
    v_fog_color = sky_color(normalize(centre - u_eye.xyz), false);
    gl_Position = u_proj * view;
}
