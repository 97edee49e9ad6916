#pragma once
// GPU copies of meshes: one vertex and index buffer each, with tangents and a material slot per vertex.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/data/mesh.h"

namespace eng::gl {

// One vertex as the GPU gets it.
struct GpuVertex {
    vec3 position;
    vec3 normal;
    vec2 uv;
    vec4 tangent;  // w: handedness of the bitangent
    float slot;    // material slot: 0 outer surface, 1 broken interior faces
};

// Vertices of a mesh with tangents for normal mapping; vertices that two submeshes share are
// split so that each belongs to one material slot. Indices are triangles into `vertices`.
void build_gpu_vertices(const Mesh& m, std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices);

// Vertex attributes: 0 position, 1 normal, 2 uv, 3 tangent (w: handedness), 4 material slot.
// Instance attributes of lit meshes start at 5 (see PackedInstance).
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    std::weak_ptr<const Mesh> source;
    int64_t last_used = 0;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The GPU copy, uploaded on first use; its VAO is bound afterwards.
    const GpuMesh& get(const MeshRef& mesh, int64_t frame);
    // Frees copies whose mesh is gone or that were not drawn for a while.
    void collect(int64_t frame);
    size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

// Points the lit-mesh instance attributes (5..13) at `buffer` from byte `offset`, advancing
// every `divisor` instances. Call with the mesh's VAO bound.
void bind_mesh_instances(GLuint buffer, size_t offset, GLuint divisor);
// Shadow casters carry the three model rows (attributes 5..7) and their sway (attribute 8).
void bind_caster_instances(GLuint buffer, size_t offset, GLuint divisor);

}  // namespace eng::gl
