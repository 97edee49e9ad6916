// Soft particles: quads fade where they meet geometry instead of cutting a line into it.
#include "frame.glsl"

uniform sampler2D u_texture;
uniform sampler2D u_scene_depth;
uniform int u_has_texture;
uniform int u_additive;
uniform float u_softness;
uniform vec2 u_depth_params;   // near, far
uniform vec2 u_target_inv;     // 1 / render target size
uniform vec2 u_flipbook;       // columns, rows
uniform int u_lit;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;

in vec2 v_uv;
in vec4 v_frames;
in float v_frame_mix;
in vec4 v_color;
in vec3 v_albedo;          // linear colour before lighting
in float v_view_depth;
in float v_fog;
flat in vec3 v_fog_color;
flat in float v_size;

layout(location = 0) out vec4 o_color;

float linear_depth(float d) {
    float n = u_depth_params.x, f = u_depth_params.y;
    float z = d * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}

void main() {
    vec4 tex;
    if (u_has_texture != 0) {
        // Two neighbouring frames of the flipbook cross-fade, so the animation runs smooth.
        vec2 cell = 1.0 / u_flipbook;
        vec2 inside = clamp(v_uv, 0.5 / 128.0, 1.0 - 0.5 / 128.0) * cell;
        tex = mix(texture(u_texture, v_frames.xy + inside), texture(u_texture, v_frames.zw + inside), v_frame_mix);
        tex.rgb = srgb_to_linear(tex.rgb);
    } else {
        float r = length(v_uv - 0.5) * 2.0;
        tex = vec4(1.0, 1.0, 1.0, clamp(1.0 - r * r, 0.0, 1.0));
    }
    float scene = linear_depth(texture(u_scene_depth, gl_FragCoord.xy * u_target_inv).r);
    // Big quads fade over more depth, so the line where they cut into the ground never shows.
    float soft = clamp((scene - v_view_depth) / max(max(u_softness, 0.35 * v_size), 1e-3), 0.0, 1.0);
    float a = clamp(tex.a * v_color.a * soft, 0.0, 1.0);
    vec3 rgb = tex.rgb * v_color.rgb;
    if (u_lit != 0 && u_sun_dir.w > 0.5) {
        // The puff as a ball facing the camera: its sunward side is lit, thin parts let the sun
        // through (most when the sun is behind it) and dense cores shade themselves.
        vec3 forward = cross(u_cam_right, u_cam_up);
        vec2 q = v_uv * 2.0 - 1.0;
        vec3 ball = normalize(u_cam_right * q.x + u_cam_up * q.y - forward * sqrt(max(1.0 - dot(q, q), 0.15)));
        float facing = clamp(dot(ball, u_sun_dir.xyz) * 0.5 + 0.5, 0.0, 1.0);
        float density = clamp(tex.a * v_color.a, 0.0, 1.0);
        float behind = clamp(dot(forward, u_sun_dir.xyz), 0.0, 1.0);
        float through = (1.0 - density) * (0.3 + 0.7 * behind);
        vec3 sun = u_sun_color.rgb * (0.2 + 0.7 * facing * mix(1.0, 0.6, density) + 0.45 * through);
        rgb += tex.rgb * v_albedo * sun;
        // Thin smoke fades out instead of staying a flat smudge against the sky.
        a *= mix(0.45, 1.0, smoothstep(0.05, 0.5, density));
    }
    if (u_additive != 0) {
        // Red glow runs toward deep orange as fire does, instead of turning pink over stone; a
        // higher floor for green summed overlapping puffs into yellow-white.
        rgb = max(rgb, vec3(0.0, 0.38, 0.08) * rgb.r);
        o_color = vec4(rgb * a * v_fog, 0.0);
    } else {
        rgb = mix(v_fog_color, rgb, v_fog);
        o_color = vec4(rgb * a, a);
    }
}
