#pragma once
// Small meshes (fragments, blocks) in one pool, read by the vertex shader itself, so that
// instances of many different meshes go out in one draw call: a debris field of hundreds of
// piece shapes costs a handful of calls. Each draw covers a size class of triangle counts; a
// mesh with fewer triangles than its class skips the rest.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/data/mesh.h"

namespace eng::gl {

class MeshPool {
public:
    // Size classes of triangles per mesh; bigger meshes are drawn one mesh per call.
    static constexpr int kClasses = 10;
    static constexpr uint32_t kClassTriangles[kClasses] = {12, 16, 20, 24, 32, 40, 48, 64, 128, 256};

    struct Entry {
        uint32_t first_index = 0;  // into the index pool
        uint32_t triangles = 0;
        int size_class = 0;
    };

    MeshPool();
    ~MeshPool();
    MeshPool(const MeshPool&) = delete;
    MeshPool& operator=(const MeshPool&) = delete;

    // The mesh's place in the pool, uploaded on first use; nullptr for meshes too big for it.
    const Entry* get(const MeshRef& mesh);
    // Binds the vertex and index textures to these texture units.
    void bind(GLint vertex_unit, GLint index_unit) const;
    // A vertex array with no vertex attributes, for the pooled draws.
    GLuint vao() const { return vao_; }

private:
    void grow_and_upload(size_t first_vertex_texel_row, size_t first_index_row);

    struct Slot {
        Entry entry;
        std::weak_ptr<const Mesh> source;
        bool pooled = false;
    };
    std::unordered_map<const Mesh*, Slot> slots_;
    std::vector<float> vertices_;     // 12 floats (3 RGBA texels) per vertex
    std::vector<uint32_t> indices_;
    GLuint vertex_texture_ = 0, index_texture_ = 0, vao_ = 0;
    int vertex_rows_ = 0, index_rows_ = 0;  // allocated texture heights
};

}  // namespace eng::gl
