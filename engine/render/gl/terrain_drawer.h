#pragma once
// Terrain on the GPU: all tiles of a terrain in one vertex buffer, drawn with one call; a tile is
// re-uploaded when its version changed (a crater was dug into it).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/material.h"

namespace eng {
class Terrain;
class TerrainRenderer;
}  // namespace eng

namespace eng::gl {

class ShaderProgram;
class TextureStore;

class TerrainDrawer {
public:
    TerrainDrawer() = default;
    ~TerrainDrawer();
    TerrainDrawer(const TerrainDrawer&) = delete;
    TerrainDrawer& operator=(const TerrainDrawer&) = delete;

    // Brings the GPU copy of `r`'s terrain up to date (rebuilding dirty tiles first) and asks for its textures.
    void update(const TerrainRenderer& r, int64_t frame, TextureStore& textures);
    // Draws it lit; the program and the per-view block are set. Returns draw calls made.
    int draw(const TerrainRenderer& r, const ShaderProgram& program, TextureStore& textures);
    // Draws it into the shadow atlas with `cascades` instances; the shadow program is set.
    int draw_shadow(const TerrainRenderer& r, const ShaderProgram& program, int cascades);
    // Frees terrains not updated since `frame`.
    void collect(int64_t frame);

private:
    struct Gpu {
        GLuint vao = 0, vbo = 0, ibo = 0;
        int tiles = 0, quads = 0;
        GLsizei index_count = 0;
        std::vector<uint32_t> versions;
        uint32_t grid_version = 0;
        int64_t last_used = 0;
    };
    struct Looks {
        MaterialRef flat, steep, dug;
    };
    Gpu* find(const TerrainRenderer& r);
    // `r`'s own materials, else the drawer's defaults; returned by value, so terrains never share one.
    Looks looks(const TerrainRenderer& r);

    std::unordered_map<const Terrain*, Gpu> gpu_;
    Looks defaults_;
    bool defaults_loaded_ = false;
    std::vector<float> scratch_;
};

}  // namespace eng::gl
