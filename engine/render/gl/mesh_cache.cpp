/*
 * Converts meshes into vertex and index buffers and keeps each result in a map keyed by the mesh's
 * address. A miss in get() runs build_gpu_vertices(), uploads the result and records the layout in
 * a VAO; a hit only binds that VAO. The bind functions then add per-instance attributes to
 * whichever VAO is bound, so they must follow get(). collect() frees stale entries by age or by a
 * dead source. All but build_gpu_vertices() needs a current GL context.
 */
#include "engine/render/gl/mesh_cache.h"

#include <vector>

#include "engine/render/frame_plan.h"

namespace eng::gl {

namespace {

using Vertex = GpuVertex;

// Records the buffer bound to GL_ARRAY_BUFFER at this moment, so the caller binds the right one
// first. Divisor 0 advances the attribute per vertex.
void attrib(GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, size_t offset, GLuint divisor) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, norm, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

}  // namespace

// Works in three passes: copy the used vertices, sum tangents per triangle, then make them unit
// length and perpendicular to the normal. Both outputs should start empty, because the later
// passes run over everything in them.
void build_gpu_vertices(const Mesh& m, std::vector<GpuVertex>& out, std::vector<uint32_t>& indices) {
    const size_t n = m.positions.size();
    // One table per material slot, from source index to output index, with -1 for not yet copied.
    // A vertex used by submeshes 0 and 1 is copied twice; one used by submeshes 1 and 2 is copied
    // once, as both map to slot 1.
    std::vector<int64_t> remap[2] = {std::vector<int64_t>(n, -1), std::vector<int64_t>(n, -1)};
    auto add = [&](uint32_t v, int slot) {
        int64_t& r = remap[slot][v];
        if (r < 0) {
            r = static_cast<int64_t>(out.size());
            Vertex x;
            x.position = m.positions[v];
            x.normal = v < m.normals.size() ? m.normals[v] : vec3(0, 1, 0);
            x.uv = v < m.uvs.size() ? m.uvs[v] : vec2(0);
            x.tangent = vec4(0);
            x.slot = static_cast<float>(slot);
            out.push_back(x);
        }
        return static_cast<uint32_t>(r);
    };
    for (size_t s = 0; s < m.submeshes.size(); ++s) {
        const SubMesh& sm = m.submeshes[s];
        const int slot = s == 0 ? 0 : 1;
        for (uint32_t i = 0; i < sm.index_count; ++i) {
            const uint32_t idx = m.indices[sm.first_index + i];
            if (idx < n) indices.push_back(add(idx, slot));
        }
    }
    // Trims to whole triangles so that i + 2 below stays in range: 8 indices become 6.
    indices.resize(indices.size() - indices.size() % 3);
    std::vector<vec3> bitangent(out.size(), vec3(0));
    for (size_t i = 0; i < indices.size(); i += 3) {
        Vertex& a = out[indices[i]];
        Vertex& b = out[indices[i + 1]];
        Vertex& c = out[indices[i + 2]];
        const vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        const vec2 d1 = b.uv - a.uv, d2 = c.uv - a.uv;
        // Twice the signed uv area of the triangle. Uv edges (1,0) and (0,1) give det 1, t = e1
        // and bt = e2. A triangle with almost no uv area adds nothing, which avoids dividing by
        // zero.
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < 1e-12f) continue;
        const float r = 1.0f / det;
        const vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const vec3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t k = 0; k < 3; ++k) {
            // Sums are left unnormalised, so a vertex shared by several triangles ends up with a
            // blend of their directions.
            out[indices[i + k]].tangent += vec4(t, 0);
            bitangent[indices[i + k]] += bt;
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        Vertex& v = out[i];
        const vec3 nn = glm::length(v.normal) > 1e-6f ? glm::normalize(v.normal) : vec3(0, 1, 0);
        // Removes the part along the normal: with normal (0,1,0), a sum of (3,4,0) becomes
        // (3,0,0).
        vec3 t = vec3(v.tangent) - nn * glm::dot(nn, vec3(v.tangent));
        // The fallback crosses with the x axis unless the normal nearly points along it, then with
        // y, so the result is never too short to normalise.
        if (glm::length(t) < 1e-6f) {
            // No usable uvs: any direction across the normal will do.
            t = std::abs(nn.x) < 0.9f ? glm::cross(nn, vec3(1, 0, 0)) : glm::cross(nn, vec3(0, 1, 0));
        }
        t = glm::normalize(t);
        // The sign tells a shader whether to flip cross(normal, tangent), as mirrored uvs need. A
        // zero bitangent sum gives +1.
        const float w = glm::dot(glm::cross(nn, t), bitangent[i]) < 0 ? -1.f : 1.f;
        v.tangent = vec4(t, w);
    }
}

MeshCache::~MeshCache() {
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
}

// The mesh must not be null, since a miss dereferences it. The returned reference survives later
// insertions, because unordered_map does not move its elements, but not the erasure of its own
// entry.
const GpuMesh& MeshCache::get(const MeshRef& mesh, int64_t frame) {
    auto it = meshes_.find(mesh.get());
    // The same address may belong to a new mesh once the old one is gone.
    if (it != meshes_.end() && it->second.source.lock() != mesh) {
        GpuMesh& g = it->second;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        build_gpu_vertices(*mesh, vertices, indices);
        GpuMesh g;
        // A weak reference: the cache does not keep the mesh alive, and collect() can tell when it
        // has gone.
        g.source = mesh;
        g.index_count = static_cast<GLsizei>(indices.size());
        glGenVertexArrays(1, &g.vao);
        // Bound before the index buffer and the attributes, because the VAO records both.
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei s = sizeof(Vertex);
        attrib(0, 3, GL_FLOAT, GL_FALSE, s, offsetof(Vertex, position), 0);
        attrib(1, 3, GL_FLOAT, GL_FALSE, s, offsetof(Vertex, normal), 0);
        attrib(2, 2, GL_FLOAT, GL_FALSE, s, offsetof(Vertex, uv), 0);
        attrib(3, 4, GL_FLOAT, GL_FALSE, s, offsetof(Vertex, tangent), 0);
        attrib(4, 1, GL_FLOAT, GL_FALSE, s, offsetof(Vertex, slot), 0);
        // GpuMesh has no destructor, so copying it into the map leaves the GL objects alive.
        it = meshes_.emplace(mesh.get(), g).first;
    } else {
        glBindVertexArray(it->second.vao);
    }
    it->second.last_used = frame;
    return it->second;
}

// An entry last used at frame 100 is kept at frame 700 and freed at 701, even if its mesh still
// exists.
void MeshCache::collect(int64_t frame) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = it->second;
        if (g.source.expired() || frame - g.last_used > 600) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void bind_mesh_instances(GLuint buffer, size_t offset, GLuint divisor) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei s = sizeof(PackedInstance);
    // The model rows are 16 bytes apart and fill locations 5, 6 and 7.
    for (GLuint r = 0; r < 3; ++r)
        attrib(5 + r, 4, GL_FLOAT, GL_FALSE, s, offset + offsetof(PackedInstance, model) + r * 16, divisor);
    // Eight colour bytes split over locations 8 and 9, each byte scaled from 0..255 to 0..1.
    attrib(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, offset + offsetof(PackedInstance, color), divisor);
    attrib(9, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, offset + offsetof(PackedInstance, color) + 4, divisor);
    glEnableVertexAttribArray(10);
    glVertexAttribIPointer(10, 4, GL_UNSIGNED_SHORT, s,
                           reinterpret_cast<const void*>(offset + offsetof(PackedInstance, layer)));
    glVertexAttribDivisor(10, divisor);
    attrib(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, offset + offsetof(PackedInstance, surface), divisor);
    attrib(12, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, offset + offsetof(PackedInstance, emission), divisor);
    attrib(13, 4, GL_HALF_FLOAT, GL_FALSE, s, offset + offsetof(PackedInstance, tiling), divisor);
    attrib(15, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, offset + offsetof(PackedInstance, offset), divisor);
}

// Reuses the VAO that lit drawing uses for the same mesh, and redefines location 8 as a single
// float.
void bind_caster_instances(GLuint buffer, size_t offset, GLuint divisor) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei s = sizeof(CasterInstance);
    for (GLuint r = 0; r < 3; ++r)
        attrib(5 + r, 4, GL_FLOAT, GL_FALSE, s, offset + offsetof(CasterInstance, model) + r * 16, divisor);
    attrib(8, 1, GL_FLOAT, GL_FALSE, s, offset + offsetof(CasterInstance, wind), divisor);
    // The VAO remembers arrays enabled by bind_mesh_instances(). Left on, they would still be
    // fetched from the lit instance buffer during the shadow draw.
    for (GLuint a = 9; a <= 13; ++a) glDisableVertexAttribArray(a);
    glDisableVertexAttribArray(15);
}

}  // namespace eng::gl
