// Instanced meshes: one instance per renderer, two material slots (outer surface, broken faces).
#include "frame.glsl"
#include "wind.glsl"

#ifdef POOLED
#include "mesh_pool.glsl"
#else
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_tangent;
layout(location = 4) in float a_slot;
#endif
layout(location = 5) in vec4 i_row0;
layout(location = 6) in vec4 i_row1;
layout(location = 7) in vec4 i_row2;
layout(location = 8) in vec4 i_color0;
layout(location = 9) in vec4 i_color1;
layout(location = 10) in uvec4 i_layers;
layout(location = 11) in vec4 i_surface;
layout(location = 12) in vec4 i_emission;
layout(location = 13) in vec4 i_tiling;
layout(location = 15) in vec4 i_offset;  // texture offset per slot (0 unless the material varies per object)

uniform float u_wind;  // sway of this draw's plants; 0 keeps them still

out vec3 v_world;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
out float v_view_depth;
flat out vec4 v_color;
flat out vec2 v_layers;
flat out vec2 v_surface;
flat out vec3 v_emission;

void main() {
#ifdef POOLED
    PoolVertex pv;
    if (!pool_vertex(pv)) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    vec3 a_position = pv.position, a_normal = pv.normal;
    vec2 a_uv = pv.uv;
    vec4 a_tangent = pv.tangent;
    float a_slot = pv.slot;
#endif
    bool second = a_slot > 0.5;
    uint albedo = second ? i_layers.z : i_layers.x;
    uint normal_layer = second ? i_layers.w : i_layers.y;
    // A slot drawn by the other pass (glass next to a solid frame) collapses to nothing.
    if (albedo >= 32768u) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    mat4 model = transpose(mat4(i_row0, i_row1, i_row2, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 world = model * vec4(a_position, 1.0);
    if (u_wind > 0.0) world.xyz = wind_sway(world.xyz, a_position.y, model[3].xz, u_wind, u_eye.w);
    // Normals go through the inverse transpose so that stretched blocks light correctly. Objects are
    // rotated and scaled, never sheared: that is the matrix over each column's squared length.
    mat3 m3 = mat3(model);
    vec3 inv_sq = 1.0 / vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    v_world = world.xyz;
    v_normal = normalize(m3 * (a_normal * inv_sq));
    v_tangent = vec4(normalize(m3 * a_tangent.xyz), a_tangent.w);
    vec2 tiling = second ? i_tiling.zw : i_tiling.xy;
    v_uv = a_uv * tiling + (second ? i_offset.zw : i_offset.xy);
    vec4 c = second ? i_color1 : i_color0;
    v_color = vec4(srgb_to_linear(c.rgb), c.a);
    v_layers = vec2(float(albedo), float(normal_layer));
    v_surface = second ? i_surface.zw : i_surface.xy;
    v_emission = second ? vec3(0.0) : i_emission.rgb * i_emission.a * 16.0;
    vec4 view = u_view * world;
    v_view_depth = -view.z;
    gl_Position = u_proj * view;
}
