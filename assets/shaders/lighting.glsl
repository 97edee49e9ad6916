// Sun with cascaded shadows, sky and ground ambient, point lights; a simple physically based BRDF.
uniform sampler2DShadow u_shadow_map;

const float PI = 3.14159265;

// Cascade for a view distance; -1 beyond the shadow distance.
int shadow_cascade(float view_depth) {
    int n = int(u_shadow.x + 0.5);
    for (int i = 0; i < 4; ++i)
        if (i < n && view_depth < u_cascade_far[i]) return i;
    return -1;
}

float shadow_tap(vec3 uvz, vec2 offset) {
    return texture(u_shadow_map, vec3(uvz.xy + offset * u_shadow_texel.xy, uvz.z));
}

// 1 lit .. 0 in shadow.
float sun_shadow(vec3 world, vec3 normal, float view_depth) {
    if (u_shadow.x < 0.5) return 1.0;
    int c = shadow_cascade(view_depth);
    if (c < 0) return 1.0;
    // Push the lookup off the surface by about a texel, more where the sun grazes it.
    float ndl = clamp(dot(normal, u_sun_dir.xyz), 0.0, 1.0);
    float texel = u_cascade_texel[c];
    vec3 p = world + normal * texel * (1.2 + 2.0 * (1.0 - ndl)) + u_sun_dir.xyz * texel * 0.8;
    vec4 s = u_shadow_matrix[c] * vec4(p, 1.0);
    vec3 uvz = s.xyz / s.w;
    float lit;
    if (u_shadow.y > 0.5) {
        // Soft: eight hardware-filtered taps on a rotated disc.
        float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
        mat2 rot = mat2(cos(a), sin(a), -sin(a), cos(a));
        const vec2 disc[8] = vec2[8](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457),
                                     vec2(-0.203, 0.621), vec2(0.962, -0.195), vec2(0.473, -0.480),
                                     vec2(0.519, 0.767), vec2(0.185, -0.893));
        lit = 0.0;
        for (int i = 0; i < 8; ++i) lit += shadow_tap(uvz, rot * disc[i] * 1.8);
        lit *= 0.125;
    } else {
        lit = shadow_tap(uvz, vec2(0.0));
    }
    // Shadows fade out toward the shadow distance instead of ending at a line.
    float fade = clamp((view_depth - u_shadow.z) / max(u_shadow.w - u_shadow.z, 1e-3), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}

float distribution_ggx(float ndh, float rough) {
    float a = rough * rough;
    float a2 = a * a;
    float d = ndh * ndh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float visibility_smith(float ndv, float ndl, float rough) {
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    return 1.0 / ((ndv * (1.0 - k) + k) * (ndl * (1.0 - k) + k) * 4.0);
}

vec3 fresnel_schlick(float vdh, vec3 f0) {
    return f0 + (1.0 - f0) * pow(1.0 - vdh, 5.0);
}

// Light arriving at a surface from one direction: diffuse plus specular, times N·L.
vec3 brdf(vec3 n, vec3 v, vec3 l, vec3 albedo, float metallic, float rough) {
    float ndl = max(dot(n, l), 0.0);
    if (ndl <= 0.0) return vec3(0.0);
    vec3 h = normalize(v + l);
    float ndv = max(dot(n, v), 1e-3);
    float ndh = max(dot(n, h), 0.0);
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 f = fresnel_schlick(max(dot(v, h), 0.0), f0);
    vec3 specular = f * distribution_ggx(ndh, rough) * visibility_smith(ndv, ndl, rough);
    // Diffuse is not divided by pi: a light of intensity 1 shows the albedo as it is.
    vec3 diffuse = (1.0 - f) * (1.0 - metallic) * albedo;
    return (diffuse + specular * PI) * ndl;
}

// Sky above and ground below, seen by a surface facing n.
vec3 hemisphere_light(vec3 n) {
    vec3 sky = mix(u_sky_horizon.rgb, u_sky_zenith.rgb, 0.5);
    float up = n.y * 0.5 + 0.5;
    return mix(u_ground.rgb, sky, up) * u_sky_zenith.w;
}

// Everything that lights a point: sun (with shadow), ambient, point lights; plus sky reflections.
vec3 shade(vec3 world, vec3 n, vec3 albedo, float metallic, float smoothness, float shadow_factor, float view_depth,
           out vec3 reflection) {
    vec3 v = normalize(u_eye.xyz - world);
    float rough = clamp(1.0 - smoothness, 0.04, 1.0);
    vec3 color = vec3(0.0);
    if (u_sun_dir.w > 0.5) {
        float sh = shadow_factor * sun_shadow(world, n, view_depth);
        color += brdf(n, v, u_sun_dir.xyz, albedo, metallic, rough) * u_sun_color.rgb * sh;
    }
    int count = int(u_point_count.x + 0.5);
    for (int i = 0; i < 32; ++i) {
        if (i >= count) break;
        vec3 to_light = u_point_pos[i].xyz - world;
        float d2 = dot(to_light, to_light);
        float range = u_point_pos[i].w;
        if (d2 >= range * range) continue;
        float d = sqrt(d2);
        // Inverse square, windowed to reach exactly zero at the range.
        float w = clamp(1.0 - pow(d / range, 4.0), 0.0, 1.0);
        float falloff = w * w / (d2 + 1.0);
        color += brdf(n, v, to_light / max(d, 1e-4), albedo, metallic, rough) * u_point_color[i].rgb * falloff;
    }
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    float ndv = max(dot(n, v), 0.0);
    vec3 f = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow(1.0 - ndv, 5.0);
    color += hemisphere_light(n) * albedo * (1.0 - metallic) * (1.0 - f * 0.5);
    // Glossy surfaces mirror the sky; rough ones see only its average.
    vec3 r = reflect(-v, n);
    vec3 env = mix(hemisphere_light(r), sky_color(r, false) * u_sky_zenith.w, smoothness * smoothness);
    reflection = env * f * smoothness;
    return color;
}
