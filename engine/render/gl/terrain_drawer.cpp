/*
 * Draws each terrain from one vertex buffer that holds all its tiles in equal sections, so the
 * whole ground takes one call. update() must run first: it creates the buffers, requests texture
 * layers and rewrites the tiles whose version changed. draw() and draw_shadow() only look the
 * buffers up and return the number of draw calls, 0 or 1. Entries are keyed by terrain, so
 * renderers sharing one also share its buffers. collect() drops entries that update() has stopped
 * touching.
 */
#include "engine/render/gl/terrain_drawer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/value_io.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/ground_blend.h"
#include "engine/render/gl/texture_store.h"
#include "engine/render/terrain_renderer.h"
#include "engine/terrain/terrain.h"

namespace eng::gl {

namespace {

// Three groups of three floats, 36 bytes per vertex.
constexpr int kFloatsPerVertex = 9;  // position, normal, rock, dirt, scorch

// Takes references so that the names end up zero, which update() reads as nothing allocated.
void free_gpu(GLuint& vao, GLuint& vbo, GLuint& ibo) {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
}

// A failed load is logged and gives null, which draw() handles with a plain tint and layer 0.
MaterialRef try_material(const std::string& path) {
    try {
        return load_material(path);
    } catch (const LoadError& e) {
        log_error(e.what());
        return nullptr;
    }
}

}  // namespace

TerrainDrawer::~TerrainDrawer() {
    for (auto& [t, g] : gpu_) free_gpu(g.vao, g.vbo, g.ibo);
}

TerrainDrawer::Looks TerrainDrawer::looks(const TerrainRenderer& r) {
    if (!defaults_loaded_) {
        // Set before loading, so a missing default file is tried and logged once instead of every
        // frame.
        defaults_loaded_ = true;
        defaults_.flat = try_material("materials/terrain_grass.json");
        defaults_.steep = try_material("materials/rock.json");
        defaults_.dug = try_material("materials/dirt.json");
    }
    // Each of the three is chosen on its own, so a renderer may override just one.
    return {r.flat ? r.flat : defaults_.flat, r.steep ? r.steep : defaults_.steep, r.dug ? r.dug : defaults_.dug};
}

// Never creates an entry, so drawing a terrain that has not been updated does nothing.
TerrainDrawer::Gpu* TerrainDrawer::find(const TerrainRenderer& r) {
    const Terrain* t = r.terrain();
    if (!t) return nullptr;
    auto it = gpu_.find(t);
    return it == gpu_.end() ? nullptr : &it->second;
}

void TerrainDrawer::update(const TerrainRenderer& r, int64_t frame, TextureStore& textures) {
    Terrain* t = r.terrain();
    // A single quad needs two grid points per side.
    if (!t || t->resolution() < 2) return;
    const Looks l = looks(r);
    // The flat material's texture picks the group for all three materials, because draw() binds
    // just one albedo array and one normal array.
    const int group = textures.group_for(l.flat ? l.flat->mainTexture : std::string());
    for (const MaterialRef& m : {l.flat, l.steep, l.dug})
        if (m) {
            textures.layer_for(group, m->mainTexture, false);
            textures.layer_for(group, m->normalMap, true);
        }
    // Comes before any tile mesh or version is read below.
    t->update_tiles();
    Gpu& g = gpu_[t];
    g.last_used = frame;
    const int tiles = t->tiles_per_side(), q = t->tile_quads();
    // A tile of q quads has q + 1 points per side, so neighbouring tiles each store their shared
    // edge. With q = 32 that makes 33 x 33 = 1089 vertices.
    const int n = q + 1;
    const size_t per_tile = static_cast<size_t>(n) * static_cast<size_t>(n);
    // Buffer size and indices depend only on the grid layout, so changed heights alone do not lead
    // here.
    if (g.tiles != tiles || g.quads != q || g.grid_version != t->grid_version() || !g.vao) {
        free_gpu(g.vao, g.vbo, g.ibo);
        g.tiles = tiles;
        g.quads = q;
        g.grid_version = t->grid_version();
        // A value chosen to differ from the tiles' versions, so the loop below fills every section
        // of the new, still empty buffer.
        g.versions.assign(static_cast<size_t>(tiles * tiles), UINT32_MAX);
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(per_tile * static_cast<size_t>(tiles * tiles) * kFloatsPerVertex * sizeof(float)),
                     nullptr, GL_DYNAMIC_DRAW);
        // Every tile has the same grid, so one index list offset per tile covers them all.
        std::vector<uint32_t> idx;
        const Mesh& first = t->tile(0, 0).mesh;
        for (int k = 0; k < tiles * tiles; ++k) {
            // Moves the shared indices to this tile's section: tile 3 with 1089 vertices per tile
            // starts at 3267.
            const uint32_t base = static_cast<uint32_t>(static_cast<size_t>(k) * per_tile);
            for (uint32_t i : first.indices) idx.push_back(base + i);
        }
        g.index_count = static_cast<GLsizei>(idx.size());
        glGenBuffers(1, &g.ibo);
        // The VAO is still bound and records this index buffer, so the draw calls need not bind
        // it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        // Attributes start at bytes 0, 12 and 24; the last one packs rock, dirt and scorch into
        // one vec3.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    }
    // Ground that explosions dug or threw up is drawn as dirt, scorched where it went deep.
    const int W = t->resolution();
    // Needed even without a rebuild, because a VAO does not restore the GL_ARRAY_BUFFER binding
    // that glBufferSubData writes through.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    for (int tz = 0; tz < tiles; ++tz)
        for (int tx = 0; tx < tiles; ++tx) {
            // Row by row, and the same numbering as the index bases above: with 4 tiles per side,
            // tx = 1 and tz = 2 give 9.
            const size_t k = static_cast<size_t>(tz * tiles + tx);
            const TerrainTile& tile = t->tile(tx, tz);
            if (g.versions[k] == tile.version) continue;
            g.versions[k] = tile.version;
            scratch_.resize(per_tile * kFloatsPerVertex);
            for (size_t v = 0; v < per_tile && v < tile.mesh.positions.size(); ++v) {
                const vec3& p = tile.mesh.positions[v];
                const vec3& nn = tile.mesh.normals[v];
                // Turns the tile's vertex number into a grid point, x running fastest. With q =
                // 32, tx = 1 and v = 40, x is 32 + 7 = 39 and z is one row into the tile. The
                // clamp keeps tiles that reach past the last grid point inside the terrain.
                const int x = std::min(tx * q + static_cast<int>(v % static_cast<size_t>(n)), W - 1);
                const int z = std::min(tz * q + static_cast<int>(v / static_cast<size_t>(n)), W - 1);
                // The normal's y stands for the slope: 1 is level ground, and smaller values are
                // steeper.
                const GroundBlend b = ground_blend(nn.y, ground_change(*t, x, z));
                float* o = &scratch_[v * kFloatsPerVertex];
                o[0] = p.x;
                o[1] = p.y;
                o[2] = p.z;
                o[3] = nn.x;
                o[4] = nn.y;
                o[5] = nn.z;
                o[6] = b.rock;
                o[7] = b.dirt;
                o[8] = b.scorch;
            }
            // Replaces just this tile's section. Tile 9 of 1089 vertices starts at byte 9 x 1089 x
            // 36 = 352836.
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(k * per_tile * kFloatsPerVertex * sizeof(float)),
                            static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data());
        }
}

// The program must already be in use, since the uniforms go to the current one.
int TerrainDrawer::draw(const TerrainRenderer& r, const ShaderProgram& p, TextureStore& textures) {
    Gpu* g = find(r);
    if (!g || !g->vao) return 0;
    const Looks l = looks(r);
    const std::string flat_tex = l.flat ? l.flat->mainTexture : std::string();
    const int group = textures.group_for(flat_tex);
    // Repeats the layer requests of update() with the same group and paths. A null material gives
    // layer 0.
    auto layer = [&](const MaterialRef& m, bool normal) -> float {
        if (!m) return 0;
        return static_cast<float>(textures.layer_for(group, normal ? m->normalMap : m->mainTexture, normal));
    };
    auto tint = [](const MaterialRef& m, vec4 fallback) { return m ? m->color : fallback; };
    p.set("u_offset", r.terrain()->position());
    p.set("u_layers_albedo", vec4(layer(l.flat, false), layer(l.steep, false), layer(l.dug, false), 0));
    p.set("u_layers_normal", vec4(layer(l.flat, true), layer(l.steep, true), layer(l.dug, true), 0));
    p.set("u_tint_flat", tint(l.flat, vec4(0.35f, 0.55f, 0.25f, 1)));
    p.set("u_tint_steep", tint(l.steep, vec4(0.5f, 0.48f, 0.45f, 1)));
    p.set("u_tint_dug", tint(l.dug, vec4(0.45f, 0.35f, 0.25f, 1)));
    // The lower bound keeps a zero or negative tiling from reaching the shader.
    p.set("u_tiling", std::max(r.tiling, 0.01f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures.albedo_array(group));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures.normal_array(group));
    glBindVertexArray(g->vao);
    // The index buffer comes with the VAO, so the null pointer means offset 0 in it.
    glDrawElements(GL_TRIANGLES, g->index_count, GL_UNSIGNED_INT, nullptr);
    return 1;
}

int TerrainDrawer::draw_shadow(const TerrainRenderer& r, const ShaderProgram& p, int cascades) {
    Gpu* g = find(r);
    if (!g || !g->vao || !r.castShadows) return 0;
    p.set("u_offset", r.terrain()->position());
    glBindVertexArray(g->vao);
    // One instance per cascade. No attribute has a divisor, so each instance receives the same
    // vertices and only its instance number differs.
    glDrawElementsInstanced(GL_TRIANGLES, g->index_count, GL_UNSIGNED_INT, nullptr, cascades);
    return 1;
}

void TerrainDrawer::collect(int64_t frame) {
    for (auto it = gpu_.begin(); it != gpu_.end();) {
        // An entry last updated at frame 10 is kept at 12 and freed at 13. The terrain key is not
        // dereferenced, so the terrain itself may already be gone.
        if (frame - it->second.last_used > 2) {
            free_gpu(it->second.vao, it->second.vbo, it->second.ibo);
            it = gpu_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::gl
