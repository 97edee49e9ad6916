// Shadow casters into the cascade atlas: each instance is drawn once per cascade.
#include "frame.glsl"
#include "wind.glsl"

#ifdef POOLED
#include "mesh_pool.glsl"
#else
layout(location = 0) in vec3 a_position;
#endif
layout(location = 5) in vec4 i_row0;
layout(location = 6) in vec4 i_row1;
layout(location = 7) in vec4 i_row2;
layout(location = 8) in float i_wind;  // sway of the caster's plants; 0 keeps them still

uniform mat4 u_cascade[4];
uniform vec4 u_tile[4];     // scale xy, offset zw in clip space
uniform int u_cascades;
uniform vec3 u_offset;      // added to positions (terrain tiles sit relative to the terrain)

out vec2 v_tile_ndc;

void main() {
    int c = gl_InstanceID % u_cascades;
#ifdef POOLED
    // Casters outside this cascade are skipped before their vertices are read.
    PoolVertex pv;
    if (((i_mesh.y >> (16u + uint(c))) & 1u) == 0u || !pool_vertex(pv)) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        v_tile_ndc = vec2(0.0);
        return;
    }
    vec3 a_position = pv.position;
#endif
#ifdef TERRAIN
    vec4 world = vec4(a_position + u_offset, 1.0);
#else
    mat4 model = transpose(mat4(i_row0, i_row1, i_row2, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 world = model * vec4(a_position, 1.0);
    if (i_wind > 0.0) world.xyz = wind_sway(world.xyz, a_position.y, model[3].xz, i_wind, u_eye.w);
#endif
    vec4 clip = u_cascade[c] * world;
    v_tile_ndc = clip.xy;
    clip.xy = clip.xy * u_tile[c].xy + u_tile[c].zw;
    gl_Position = clip;
}
