// Screen-space ambient occlusion at half resolution, from the depth of opaque geometry.
uniform sampler2D u_depth;
uniform vec4 u_proj_info;   // 1 / proj[0][0], 1 / proj[1][1], near, far
uniform vec4 u_view_rect;   // the view inside the depth texture: x, y, width, height (0..1)
uniform float u_radius;     // world units
uniform float u_intensity;

in vec2 v_uv;
layout(location = 0) out vec4 o_ao;

float linear_depth(float d) {
    float n = u_proj_info.z, f = u_proj_info.w;
    float z = d * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}

float raw_depth(vec2 uv) { return texture(u_depth, u_view_rect.xy + clamp(uv, 0.0, 1.0) * u_view_rect.zw).r; }

vec3 view_position(vec2 uv) {
    float z = linear_depth(raw_depth(uv));
    vec2 ndc = uv * 2.0 - 1.0;
    return vec3(ndc * u_proj_info.xy * z, -z);
}

void main() {
    float d = raw_depth(v_uv);
    if (d >= 0.99999) {
        o_ao = vec4(1.0);
        return;
    }
    vec3 p = view_position(v_uv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    // A different turn of the sample pattern at every pixel of a 4 x 4 block; the blur evens it out.
    vec2 cell = mod(floor(gl_FragCoord.xy), 4.0);
    float angle = (cell.x * 4.0 + cell.y) * (6.2831853 / 16.0) + fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec3 rnd = vec3(cos(angle), sin(angle), 0.0);
    vec3 t = normalize(rnd - n * dot(rnd, n));
    vec3 b = cross(n, t);
    const vec3 kernel[12] = vec3[12](
        vec3(0.10, 0.05, 0.12), vec3(-0.18, 0.11, 0.16), vec3(0.06, -0.25, 0.20), vec3(-0.30, -0.12, 0.18),
        vec3(0.34, 0.28, 0.25), vec3(-0.12, 0.44, 0.30), vec3(0.45, -0.30, 0.28), vec3(-0.52, 0.18, 0.35),
        vec3(0.20, 0.62, 0.42), vec3(-0.40, -0.58, 0.38), vec3(0.70, 0.10, 0.55), vec3(-0.15, -0.78, 0.60));
    float radius = u_radius;
    float occlusion = 0.0;
    for (int i = 0; i < 12; ++i) {
        vec3 k = kernel[i];
        vec3 s = p + (t * k.x + b * k.y + n * k.z) * radius;
        vec2 ndc = s.xy / (-s.z * u_proj_info.xy);
        vec2 uv = ndc * 0.5 + 0.5;
        float scene = linear_depth(raw_depth(uv));
        float behind = -s.z - scene;
        // Occluders much nearer than the radius are foreground objects, not creases.
        float range = smoothstep(0.0, 1.0, radius / max(abs(-p.z - scene), 1e-4));
        occlusion += (behind > 0.03 ? 1.0 : 0.0) * range;
    }
    // Full strength darkens a deep crease to about a quarter. Far off, the depth steps outgrow the
    // creases (the distant hills would shade in bands), and a crease is smaller than a pixel anyway.
    float fade = 1.0 - smoothstep(120.0, 220.0, -p.z);
    float ao = 1.0 - occlusion / 12.0 * 1.8 * u_intensity * fade;
    o_ao = vec4(clamp(ao, 0.0, 1.0));
}
