// Camera-facing quads, one instance per particle; lighting is taken at the particle's centre,
// except the sun, which the fragment shader lays over the puff's own shape.
#include "frame.glsl"
#include "sky.glsl"

layout(location = 0) in vec2 a_corner;    // -0.5..0.5
layout(location = 5) in vec4 i_pos_size;  // xyz, size
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec2 i_life_angle;  // life 0..1, turn in radians

uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
uniform int u_lit;
uniform vec2 u_flipbook;  // columns, rows

out vec2 v_uv;          // 0..1 over the quad, turned with it
out vec4 v_frames;      // uv corner of this frame and of the next
out float v_frame_mix;  // how far towards the next frame
out vec4 v_color;
out vec3 v_albedo;
out float v_view_depth;
out float v_fog;
flat out vec3 v_fog_color;
flat out float v_size;

void main() {
    vec3 centre = i_pos_size.xyz;
    float size = i_pos_size.w;
    float c = cos(i_life_angle.y), s = sin(i_life_angle.y);
    vec2 corner = vec2(c * a_corner.x - s * a_corner.y, s * a_corner.x + c * a_corner.y);
    vec3 world = centre + (u_cam_right * corner.x + u_cam_up * corner.y) * size;
    v_uv = a_corner + 0.5;
    v_size = size;
    // Frames run left to right, top row first; the last frame holds to the end.
    float frames = u_flipbook.x * u_flipbook.y;
    float f = clamp(i_life_angle.x, 0.0, 1.0) * (frames - 1.0);
    float f0 = floor(f), f1 = min(f0 + 1.0, frames - 1.0);
    v_frame_mix = f - f0;
    vec2 cell = 1.0 / u_flipbook;
    v_frames = vec4(mod(f0, u_flipbook.x), u_flipbook.y - 1.0 - floor(f0 / u_flipbook.x),
                    mod(f1, u_flipbook.x), u_flipbook.y - 1.0 - floor(f1 / u_flipbook.x)) * cell.xyxy;
    vec3 col = srgb_to_linear(clamp(i_color.rgb, 0.0, 1.0));
    v_albedo = col;
    if (u_lit != 0) {
        // Sky all round and the point lights here; the sun comes per pixel.
        vec3 light = mix(u_ground.rgb, mix(u_sky_horizon.rgb, u_sky_zenith.rgb, 0.5), 0.7) * u_sky_zenith.w;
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
        col *= light;
    } else {
        // Unlit particles glow: fire and sparks are brighter than white.
        col *= 2.5;
    }
    v_color = vec4(col, i_color.a);
    vec4 view = u_view * vec4(world, 1.0);
    v_view_depth = -view.z;
    v_fog = fog_transmittance(centre);
    v_fog_color = sky_color(normalize(centre - u_eye.xyz), false);
    gl_Position = u_proj * view;
}
