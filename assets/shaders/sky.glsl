float cloud_hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float cloud_noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(cloud_hash(i), cloud_hash(i + vec2(1, 0)), u.x),
               mix(cloud_hash(i + vec2(0, 1)), cloud_hash(i + vec2(1, 1)), u.x), u.y);
}

// Cloud density along a direction above the horizon: noise on a flat layer overhead, drifting.
float cloud_density(vec3 d) {
    float cover = u_fog.z;
    if (cover <= 0.0 || d.y <= 0.01) return 0.0;
    vec2 p = d.xz / (d.y + 0.08) * 1.6 + vec2(u_eye.w * 0.004, u_eye.w * 0.0015);
    float n = 0.0, amp = 0.5;
    for (int i = 0; i < 5; ++i) {
        n += amp * cloud_noise(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    float c = smoothstep(1.0 - cover, 1.0 - cover + 0.3, n);
    // Thin toward the horizon, where the layer is seen edge on through the haze.
    return c * smoothstep(0.02, 0.22, d.y);
}

// The sky's colour along a world direction; fog blends into the same colour so the horizon is seamless.
vec3 sky_color(vec3 d, bool with_sun) {
    float h = d.y;
    vec3 zenith = u_sky_zenith.rgb;
    vec3 horizon = u_sky_horizon.rgb;
    vec3 c = mix(horizon, zenith, pow(clamp(h, 0.0, 1.0), 0.45));
    // Below the horizon the haze darkens toward the ground's bounce colour.
    c = mix(c, mix(horizon, u_ground.rgb * 0.8 + horizon * 0.2, 0.6), smoothstep(0.0, -0.25, h));
    if (u_sun_dir.w > 0.5) {
        float s = max(dot(d, u_sun_dir.xyz), 0.0);
        vec3 sun = u_sun_color.rgb;
        // A wide warm glow around the sun and a brighter halo close to it.
        c += sun * (0.06 * pow(s, 6.0) + 0.12 * pow(s, 64.0));
        if (with_sun) {
            float size = max(u_sun_color.w, 0.05);
            float disc = smoothstep(1.0 - 0.00012 * size * size - 0.00004, 1.0 - 0.00008 * size * size, s);
            c += sun * disc * 6.0;
        }
    }
    if (with_sun) {
        float k = cloud_density(d);
        if (k > 0.0) {
            // Lit from the sun's side, brighter where they stand before it, grey where thick.
            float s = u_sun_dir.w > 0.5 ? max(dot(d, u_sun_dir.xyz), 0.0) : 0.0;
            vec3 lit = u_sky_horizon.rgb * 0.75 + u_sun_color.rgb * (0.22 + 0.35 * pow(s, 8.0));
            vec3 cloud = lit * (1.0 - 0.3 * k) + u_sky_zenith.rgb * 0.15;
            c = mix(c, cloud, k * 0.92);
        }
    }
    return c;
}

// Share of the light from a surface that reaches the eye through the fog (1: no fog).
float fog_transmittance(vec3 world) {
    float density = u_fog.x;
    if (density <= 0.0) return 1.0;
    vec3 ray = world - u_eye.xyz;
    float dist = length(ray);
    // Thinner fog higher up: the density at the mean height of the ray.
    float mean_h = max(0.5 * (world.y + u_eye.y), 0.0);
    float d = density * exp(-u_fog.y * mean_h);
    return exp(-d * dist);
}

vec3 apply_fog(vec3 color, vec3 world) {
    float t = fog_transmittance(world);
    if (t >= 1.0) return color;
    vec3 dir = normalize(world - u_eye.xyz);
    return mix(sky_color(dir, false), color, t);
}
