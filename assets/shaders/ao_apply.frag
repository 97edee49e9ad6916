// Multiplies the occlusion into the scene (blending: destination × source).
uniform sampler2D u_ao;
uniform vec4 u_view_rect;   // the view inside the occlusion texture

in vec2 v_uv;
layout(location = 0) out vec4 o_color;

void main() {
    o_color = vec4(vec3(texture(u_ao, u_view_rect.xy + v_uv * u_view_rect.zw).r), 1.0);
}
