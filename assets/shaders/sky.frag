// The sky behind everything (drawn where nothing else wrote depth).
#include "frame.glsl"
#include "sky.glsl"

in vec2 v_uv;
layout(location = 0) out vec4 o_color;

void main() {
    vec4 p = u_inv_view_proj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - u_eye.xyz);
    o_color = vec4(sky_color(dir, true), 1.0);
}
