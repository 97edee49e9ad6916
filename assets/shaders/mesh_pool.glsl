// Vertices read from the mesh pool (POOLED draws): one triangle list per instance, as many
// corners as the size class has; corners past the mesh's own triangles are dropped.
uniform highp sampler2D u_pool_vertices;   // 1024 vertices a row, 3 texels each
uniform highp usampler2D u_pool_indices;   // 4096 indices a row

layout(location = 14) in uvec2 i_mesh;     // first index; triangle count (low 16 bits), shadow cascades (bits 16..19)

struct PoolVertex {
    vec3 position;
    vec3 normal;
    vec2 uv;
    vec4 tangent;
    float slot;
};

bool pool_vertex(out PoolVertex v) {
    uint corner = uint(gl_VertexID);
    if (corner >= (i_mesh.y & 0xffffu) * 3u) return false;
    uint i = i_mesh.x + corner;
    uint index = texelFetch(u_pool_indices, ivec2(int(i % 4096u), int(i / 4096u)), 0).r;
    ivec2 at = ivec2(int(index % 1024u) * 3, int(index / 1024u));
    vec4 a = texelFetch(u_pool_vertices, at, 0);
    vec4 b = texelFetch(u_pool_vertices, at + ivec2(1, 0), 0);
    vec4 c = texelFetch(u_pool_vertices, at + ivec2(2, 0), 0);
    v.position = a.xyz;
    v.uv = vec2(a.w, b.w);
    v.normal = b.xyz;
    v.tangent = vec4(c.xyz, c.w < 0.0 ? -1.0 : 1.0);
    v.slot = abs(c.w) > 1.5 ? 1.0 : 0.0;
    return true;
}
