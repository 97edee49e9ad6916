// HDR to the screen: exposure, filmic tone curve, vignette, sRGB encoding and a little dither.
uniform sampler2D u_hdr;
uniform float u_exposure;
uniform vec2 u_vignette;    // intensity, smoothness (0 intensity: off)
uniform vec2 u_aspect;      // width / height, 1

in vec2 v_uv;
layout(location = 0) out vec4 o_color;

vec3 aces(vec3 x) {
    const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
    return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}

vec3 linear_to_srgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
    vec3 hdr = texture(u_hdr, v_uv).rgb * u_exposure;
    vec3 c = aces(hdr);
    if (u_vignette.x > 0.0) {
        // Round in screen space whatever the aspect: 0 at the centre, 1 in the corners.
        vec2 p = (v_uv - 0.5) * vec2(u_aspect.x, 1.0);
        float r = length(p) / length(vec2(u_aspect.x, 1.0) * 0.5);
        float start = 1.0 - clamp(u_vignette.y, 0.05, 1.0);
        c *= 1.0 - u_vignette.x * smoothstep(start, 1.0, r);
    }
    c = linear_to_srgb(c);
    // Dither against banding in the sky's gradient.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    c += (n - 0.5) / 255.0;
    o_color = vec4(c, 1.0);
}
