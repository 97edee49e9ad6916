/*
 * Appends small meshes to two CPU arrays and mirrors them into a vertex texture and an index
 * texture that shaders can fetch from. get() builds a mesh with build_gpu_vertices(), appends it
 * and passes the first touched rows to grow_and_upload(). The arrays keep everything ever added,
 * so a texture can be enlarged and refilled from them. Space is not reclaimed before the pool is
 * destroyed.
 */
#include "engine/render/gl/mesh_pool.h"

#include <algorithm>

#include "engine/render/gl/mesh_cache.h"

namespace eng::gl {

namespace {

// Texture shapes the shaders assume: 1024 vertices (3 texels each) and 4096 indices per row.
constexpr int kVerticesPerRow = 1024;
// 3072 texels, a multiple of three, so a vertex never straddles two rows.
constexpr int kVertexTexelsPerRow = kVerticesPerRow * 3;
constexpr int kIndicesPerRow = 4096;
// 4096 full rows, or 4,194,304 vertices.
constexpr size_t kMaxVertices = static_cast<size_t>(kVerticesPerRow) * 4096;

// Has no storage until grow_and_upload() runs. Nearest filtering keeps the stored numbers
// unblended, and integer textures such as the index one require it.
GLuint make_texture() {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Rounds up: 1025 items at 1024 per row need 2 rows, and 0 items need none.
int rows_for(size_t items, size_t per_row) { return static_cast<int>((items + per_row - 1) / per_row); }

}  // namespace

MeshPool::MeshPool() {
    vertex_texture_ = make_texture();
    index_texture_ = make_texture();
    glGenVertexArrays(1, &vao_);
}

MeshPool::~MeshPool() {
    glDeleteTextures(1, &vertex_texture_);
    glDeleteTextures(1, &index_texture_);
    glDeleteVertexArrays(1, &vao_);
}

// The mesh must not be null. The pointer stays valid while other meshes are added, since map
// elements do not move. A refusal is remembered too: the slot stays with pooled false, and later
// calls for the same mesh return nullptr at once.
const MeshPool::Entry* MeshPool::get(const MeshRef& mesh) {
    auto it = slots_.find(mesh.get());
    if (it != slots_.end() && it->second.source.lock() == mesh) return it->second.pooled ? &it->second.entry : nullptr;
    // A new mesh, or a new one at a freed one's address (its old pool space stays unused).
    Slot& slot = slots_[mesh.get()];
    // Clears whatever an earlier mesh at this address left behind, including its pooled flag.
    slot = Slot{};
    slot.source = mesh;
    const uint32_t triangles = static_cast<uint32_t>(mesh->indices.size() / 3);
    if (triangles == 0 || triangles > kClassTriangles[kClasses - 1]) return nullptr;
    std::vector<GpuVertex> v;
    std::vector<uint32_t> idx;
    build_gpu_vertices(*mesh, v, idx);
    const size_t base = vertices_.size() / 12;
    // Checked before anything is appended, so a refused mesh leaves both arrays unchanged.
    if (base + v.size() > kMaxVertices) return nullptr;
    // Taken before appending, because new data starts in the last, partly filled row: base 2500
    // gives row 2.
    const size_t first_vertex_row = base / kVerticesPerRow;
    const size_t first_index_row = indices_.size() / kIndicesPerRow;
    // The last float carries two values: its sign is the handedness and its size is 1 + slot, so
    // -2 means handedness -1 in slot 1. Without the added 1, slot 0 would lose the sign.
    for (const GpuVertex& g : v) {
        // Texels: position + u, normal + v, tangent + (handedness x (1 + slot)).
        const float packed[12] = {g.position.x, g.position.y, g.position.z, g.uv.x,
                                  g.normal.x,   g.normal.y,   g.normal.z,   g.uv.y,
                                  g.tangent.x,  g.tangent.y,  g.tangent.z,  g.tangent.w * (1 + g.slot)};
        vertices_.insert(vertices_.end(), packed, packed + 12);
    }
    slot.entry.first_index = static_cast<uint32_t>(indices_.size());
    slot.entry.triangles = static_cast<uint32_t>(idx.size() / 3);
    // Rebased to positions in the whole pool, so a draw needs no separate base vertex.
    for (uint32_t i : idx) indices_.push_back(static_cast<uint32_t>(base) + i);
    // Picks the smallest class that fits: 18 triangles pass 12 and 16 and stop at 20, class 2.
    int c = 0;
    while (kClassTriangles[c] < slot.entry.triangles) ++c;
    slot.entry.size_class = c;
    slot.pooled = true;
    grow_and_upload(first_vertex_row, first_index_row);
    return &slot.entry;
}

// Expects both arrays already extended, with the rows where the new data begins.
void MeshPool::grow_and_upload(size_t first_vertex_row, size_t first_index_row) {
    const int need_v = rows_for(vertices_.size() / 12, kVerticesPerRow);
    const int need_i = rows_for(indices_.size(), kIndicesPerRow);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, vertex_texture_);
    if (need_v > vertex_rows_) {
        // At least doubles the height, so reallocations stay rare: 8 rows with 9 needed become 16.
        vertex_rows_ = std::max(need_v, vertex_rows_ * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kVertexTexelsPerRow, vertex_rows_, 0, GL_RGBA, GL_FLOAT, nullptr);
        // glTexImage2D discards the old contents, so every row has to be sent again.
        first_vertex_row = 0;
    }
    // Whole rows from the first one touched; the last row is padded.
    const size_t vfloats_per_row = static_cast<size_t>(kVertexTexelsPerRow) * 4;
    // The upload is a full rectangle, so the unused tail is zero-filled. Going from 2500 to 2530
    // vertices sends only row 2, which is 12288 floats.
    std::vector<float> vrows((static_cast<size_t>(need_v) - first_vertex_row) * vfloats_per_row, 0.f);
    std::copy(vertices_.begin() + static_cast<std::ptrdiff_t>(first_vertex_row * vfloats_per_row), vertices_.end(),
              vrows.begin());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(first_vertex_row), kVertexTexelsPerRow,
                    need_v - static_cast<int>(first_vertex_row), GL_RGBA, GL_FLOAT, vrows.data());
    glBindTexture(GL_TEXTURE_2D, index_texture_);
    if (need_i > index_rows_) {
        index_rows_ = std::max(need_i, index_rows_ * 2);
        // An integer format keeps the indices exact; GL_RED_INTEGER is the matching upload format.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, kIndicesPerRow, index_rows_, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
        first_index_row = 0;
    }
    std::vector<uint32_t> irows((static_cast<size_t>(need_i) - first_index_row) * kIndicesPerRow, 0u);
    std::copy(indices_.begin() + static_cast<std::ptrdiff_t>(first_index_row * kIndicesPerRow), indices_.end(), irows.begin());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(first_index_row), kIndicesPerRow,
                    need_i - static_cast<int>(first_index_row), GL_RED_INTEGER, GL_UNSIGNED_INT, irows.data());
}

// Leaves the index unit active, so a later glBindTexture acts on that unit.
void MeshPool::bind(GLint vertex_unit, GLint index_unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(vertex_unit));
    glBindTexture(GL_TEXTURE_2D, vertex_texture_);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(index_unit));
    glBindTexture(GL_TEXTURE_2D, index_texture_);
}

}  // namespace eng::gl
