// Wind sway, shared by the lit pass and the shadow pass so that a plant's shadow moves with it.
// Plants stand on their origin: the sway grows with height above it, so roots stay put. Each plant
// has its own phase from where it stands; leaves flutter on top of the sway.
// `height` is the vertex's height above the origin in the mesh's own units, `t` seconds.
vec3 wind_sway(vec3 world, float height, vec2 origin, float wind, float t) {
    float h = max(height, 0.0);
    float phase = dot(origin, vec2(0.11, 0.17));
    float sway = wind * 0.006 * h * h * (sin(t * 1.1 + phase) + 0.35 * sin(t * 2.7 + phase * 1.9));
    float flutter = wind * 0.025 * h / (h + 2.0) * sin(t * 6.3 + dot(world, vec3(1.7, 1.1, 1.3)));
    world.xz += vec2(0.8, 0.55) * sway + vec2(flutter, -0.7 * flutter);
    return world;
}
