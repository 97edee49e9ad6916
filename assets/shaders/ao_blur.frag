// Depth-aware blur of the occlusion along one axis, so it does not bleed across silhouettes.
uniform sampler2D u_ao;
uniform sampler2D u_depth;
uniform vec2 u_step;        // one occlusion texel along the blur axis, in view units (0..1)
uniform vec4 u_view_rect;   // the view inside the depth texture
uniform vec4 u_proj_info;

in vec2 v_uv;
layout(location = 0) out vec4 o_ao;

float linear_depth(vec2 uv) {
    float d = texture(u_depth, u_view_rect.xy + clamp(uv, 0.0, 1.0) * u_view_rect.zw).r;
    float n = u_proj_info.z, f = u_proj_info.w;
    float z = d * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}

void main() {
    float centre = linear_depth(v_uv);
    float sum = 0.0, weight = 0.0;
    for (int i = -4; i <= 4; ++i) {
        vec2 uv = v_uv + u_step * float(i);
        float z = linear_depth(uv);
        float w = exp(-float(i * i) / 8.0) * exp(-abs(z - centre) / (0.05 * centre + 0.1));
        sum += texture(u_ao, u_view_rect.xy + clamp(uv, 0.0, 1.0) * u_view_rect.zw).r * w;
        weight += w;
    }
    o_ao = vec4(sum / max(weight, 1e-4));
}
