// Lit surfaces: colour and normal textures from the group's texture arrays.
#include "frame.glsl"
#include "sky.glsl"
#include "lighting.glsl"

uniform sampler2DArray u_albedo;
uniform sampler2DArray u_normals;

in vec3 v_world;
in vec3 v_normal;
in vec4 v_tangent;
in vec2 v_uv;
in float v_view_depth;
flat in vec4 v_color;
flat in vec2 v_layers;
flat in vec2 v_surface;
flat in vec3 v_emission;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 tex = texture(u_albedo, vec3(v_uv, v_layers.x));
    vec4 base = tex * v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    if (v_layers.y > 0.5) {
        vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
        vec3 b = cross(n, t) * v_tangent.w;
        vec3 m = texture(u_normals, vec3(v_uv, v_layers.y)).xyz * 2.0 - 1.0;
        n = normalize(t * m.x + b * m.y + n * max(m.z, 0.05));
    }
    vec3 reflection;
    vec3 lit = shade(v_world, n, base.rgb, v_surface.x, v_surface.y, 1.0, v_view_depth, reflection);
#ifdef TRANSPARENT
    // Premultiplied: the body fades with alpha, reflections stay (glass looks glassy when thin).
    float a = base.a;
    vec3 color = lit * a + reflection * (0.6 + 0.4 * a) + v_emission;
    float t = fog_transmittance(v_world);
    vec3 dir = normalize(v_world - u_eye.xyz);
    color = color * t + sky_color(dir, false) * (1.0 - t) * a;
    o_color = vec4(color, a);
#else
    vec3 color = lit + reflection + v_emission;
    o_color = vec4(apply_fog(color, v_world), 1.0);
#endif
}
