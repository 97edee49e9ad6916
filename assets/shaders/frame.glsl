// Per-view values shared by every program (std140, binding point 0).
layout(std140) uniform Frame {
    mat4 u_view;
    mat4 u_proj;
    mat4 u_view_proj;
    mat4 u_inv_view_proj;
    vec4 u_eye;            // xyz camera position, w seconds
    vec4 u_screen;         // width, height, 1/width, 1/height (pixels of the view)
    vec4 u_sun_dir;        // xyz toward the sun, w 1 when there is a sun
    vec4 u_sun_color;      // rgb colour x intensity, w sun disc size
    vec4 u_sky_zenith;     // rgb, w ambient intensity
    vec4 u_sky_horizon;    // rgb, w exposure
    vec4 u_ground;         // rgb bounce light, w 1 when the view clears to the sky
    vec4 u_fog;            // density, height falloff, cloud cover, 0
    vec4 u_shadow;         // cascades in use, soft filtering (0/1), fade start, fade end
    vec4 u_cascade_far;    // far view distance of each cascade
    vec4 u_cascade_texel;  // world units per shadow texel of each cascade
    vec4 u_shadow_texel;   // 1 / atlas width, 1 / atlas height
    mat4 u_shadow_matrix[4];  // world to atlas (uv, depth)
    vec4 u_point_count;    // x lights in use
    vec4 u_point_pos[32];  // xyz position, w range
    vec4 u_point_color[32];
};

vec3 srgb_to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
