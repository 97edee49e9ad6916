// Ground: grass where it is level, rock on steep slopes, dirt where explosions dug in or threw
// earth up, burnt dark where they dug deep. The shares come per vertex (ground_blend.cpp).
#include "frame.glsl"
#include "sky.glsl"
#include "lighting.glsl"

uniform sampler2DArray u_albedo;
uniform sampler2DArray u_normals;
uniform vec4 u_layers_albedo;   // flat, steep, dug
uniform vec4 u_layers_normal;
uniform vec4 u_tint_flat;
uniform vec4 u_tint_steep;
uniform vec4 u_tint_dug;
uniform float u_tiling;         // world units per repeat

in vec3 v_world;
in vec3 v_normal;
in vec3 v_blend;   // rock, dirt, scorch
in float v_view_depth;

layout(location = 0) out vec4 o_color;

vec3 detail_normal(vec3 n, vec2 uv, float layer) {
    if (layer < 0.5) return n;
    vec3 m = texture(u_normals, vec3(uv, layer)).xyz * 2.0 - 1.0;
    // Ground uvs follow world x and z: tangent +x, bitangent +z.
    vec3 t = normalize(vec3(1.0, 0.0, 0.0) - n * n.x);
    vec3 b = cross(t, n);
    return normalize(t * m.x + b * m.y + n * max(m.z, 0.05));
}

void main() {
    vec3 n = normalize(v_normal);
    vec2 uv = v_world.xz / u_tiling;
    // Two scales of grass break up the repeat.
    vec3 grass = texture(u_albedo, vec3(uv, u_layers_albedo.x)).rgb * 0.6 +
                 texture(u_albedo, vec3(uv * 0.27 + 0.37, u_layers_albedo.x)).rgb * 0.4;
    grass *= srgb_to_linear(u_tint_flat.rgb);
    float steep = clamp(v_blend.x, 0.0, 1.0);
    float dug = clamp(v_blend.y, 0.0, 1.0);
    float scorch = clamp(v_blend.z, 0.0, 1.0);
    vec3 albedo = grass;
    vec3 nd = n;
    // Most ground is level and untouched: dirt and rock are only sampled where they show. Inside
    // those branches the texture slopes are given, as neighbouring pixels may not take them.
    vec3 dx = dFdx(v_world) / u_tiling, dy = dFdy(v_world) / u_tiling;
    if (dug > 0.001) {
        // Earth on the walls of a hollow is projected from the side it faces, so it does not streak.
        vec3 tw = pow(abs(n), vec3(4.0));
        tw /= max(tw.x + tw.y + tw.z, 1e-4);
        vec3 dirt = textureGrad(u_albedo, vec3(uv * 1.3, u_layers_albedo.z), dx.xz * 1.3, dy.xz * 1.3).rgb * tw.y;
        if (tw.y < 0.999)
            dirt += textureGrad(u_albedo, vec3(v_world.zy / u_tiling * 1.3, u_layers_albedo.z), dx.zy * 1.3, dy.zy * 1.3).rgb * tw.x +
                    textureGrad(u_albedo, vec3(v_world.xy / u_tiling * 1.3, u_layers_albedo.z), dx.xy * 1.3, dy.xy * 1.3).rgb * tw.z;
        dirt *= srgb_to_linear(u_tint_dug.rgb);
        // Grass gives way to earth in ragged tufts rather than along a smooth line.
        float tufts = dot(grass, vec3(0.3, 0.6, 0.1)) / max(dot(srgb_to_linear(u_tint_flat.rgb), vec3(0.3, 0.6, 0.1)), 0.05);
        float edge = clamp(dug + (tufts - 0.5) * 0.6 * dug * (1.0 - dug) * 4.0, 0.0, 1.0);
        // Burnt earth in the hollow: the dirt's grain stays, its colour goes to soot, darkest on
        // the floor and lighter up the walls, where fresh earth slid down over it.
        vec3 soot = vec3(dot(dirt, vec3(0.3, 0.6, 0.1))) * vec3(0.2, 0.17, 0.15);
        dirt = mix(dirt, soot, scorch * (0.5 + 0.45 * n.y * n.y));
        albedo = mix(albedo, dirt, edge);
        dug = edge;
    }
    nd = detail_normal(n, dug > 0.5 ? uv * 1.3 : uv, dug > 0.5 ? u_layers_normal.z : u_layers_normal.x);
    if (steep > 0.001) {
        // Rock projected from the two sides a slope faces, so cliffs do not smear.
        vec2 w = pow(abs(n.xz), vec2(4.0));
        w /= max(w.x + w.y, 1e-4);
        vec3 rock = (textureGrad(u_albedo, vec3(v_world.zy / u_tiling, u_layers_albedo.y), dx.zy, dy.zy).rgb * w.x +
                     textureGrad(u_albedo, vec3(v_world.xy / u_tiling, u_layers_albedo.y), dx.xy, dy.xy).rgb * w.y) *
                    srgb_to_linear(u_tint_steep.rgb);
        albedo = mix(albedo, rock, steep);
        nd = normalize(mix(nd, n, steep));
    }
    vec3 reflection;
    vec3 lit = shade(v_world, nd, albedo, 0.0, mix(0.15, 0.3, steep), 1.0, v_view_depth, reflection);
    o_color = vec4(apply_fog(lit + reflection, v_world), 1.0);
}
