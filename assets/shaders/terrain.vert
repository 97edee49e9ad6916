// Terrain tiles: positions relative to the terrain's corner.
#include "frame.glsl"

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_blend;  // rock, dirt, scorch

uniform vec3 u_offset;

out vec3 v_world;
out vec3 v_normal;
out vec3 v_blend;
out float v_view_depth;

void main() {
    vec4 world = vec4(a_position + u_offset, 1.0);
    v_world = world.xyz;
    v_normal = a_normal;
    v_blend = a_blend;
    vec4 view = u_view * world;
    v_view_depth = -view.z;
    gl_Position = u_proj * view;
}
