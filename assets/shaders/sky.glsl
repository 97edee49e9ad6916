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
