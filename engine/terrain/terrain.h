#pragma once
// Square heightmap terrain: W x W samples over size.x by size.z world units, size.y tall.
//
// Samples are addressed (x, z): x counts along the world x axis, z along the world z axis,
// sample (0, 0) lies at the object's position and (W-1, W-1) at position + (size.x, 0, size.z).
// Blocks of heights are row-major with rows along z: value [j * w + i] belongs to the sample
// (x + i, z + j). Heights are normalized (0 bottom, 1 top = size.y) when written or read as
// blocks, and in world units above the terrain's base when read one at a time.
// The object's rotation and scale are ignored: terrains are axis-aligned.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/mesh.h"
#include "engine/terrain/heightmap.h"

namespace eng {

template <class T>
class Describe;

// Told about a terrain's writes (its collider); registers itself with Terrain::set_listener_.
class TerrainListener {
public:
    // Samples x0..x1, z0..z1 changed; lo..hi (normalized) spans their old and new heights.
    virtual void terrain_changed_(int x0, int z0, int x1, int z1, float lo, float hi) = 0;
    // The grid was replaced (new heights array or size): data() may have moved.
    virtual void terrain_replaced_() = 0;
    // The terrain is being removed; its heights must not be read any more.
    virtual void terrain_gone_() = 0;

protected:
    ~TerrainListener() = default;
};

// One drawn piece of the terrain: its mesh is rebuilt by update_tiles() after a write touched it.
struct TerrainTile {
    Mesh mesh;             // positions relative to the terrain's position; normals up-ish; uvs 0..1 over the terrain
    uint32_t version = 0;  // grows on every rebuild; a renderer re-uploads when it changed
    bool dirty = true;     // a write touched it since the last rebuild
};

// Owned by its Object: the live heights (game writes change them in memory only) and the tiles.
class Terrain final : public Component {
public:
    // Quads along one side of a tile (fewer on very small terrains).
    static constexpr int kTileQuads = 32;

    Terrain();
    // Copies the heights and the size; the copy has no collider yet and all its tiles dirty.
    Terrain(const Terrain& other);
    ~Terrain() override;

    // The heightmap the terrain started from (scene field "heightmap"); setting another one
    // replaces every height (setting the same one again changes nothing).
    const HeightmapRef& heightmap() const { return heightmap_; }
    void set_heightmap(const HeightmapRef& h);
    // World units: x and z extent, y the height of a normalized 1 (scene field "size", default 500, 100, 500).
    const vec3& size() const { return size_; }
    void set_size(const vec3& s);

    // W, the number of samples along each side.
    int resolution() const { return samples_; }
    // World position of sample (0, 0) at height 0: the object's position.
    vec3 position() const;
    // World units between neighbouring samples along x and z.
    vec2 spacing() const;

    // Height of sample (x, z) in world units above the base; coordinates are clamped to the grid.
    float GetHeight(int x, int z) const;
    // Normalized heights of the w x h block with its corner at (x, z); samples outside the grid
    // read as the nearest edge sample.
    std::vector<float> GetHeights(int x, int z, int w, int h) const;
    // Writes a w x h block of normalized heights with its corner at (x, z). Values are clamped to
    // 0..1; the part outside the grid is dropped. A block whose size does not match w x h or that
    // holds a value that is not a number is refused with an error message, and nothing changes.
    // The collider follows at once; the touched tiles are marked for rebuilding.
    void SetHeights(int x, int z, const std::vector<float>& heights, int w, int h);
    // Height above the base in world units at the world point's x and z, on the same triangles the
    // collider uses; points outside the terrain take the nearest edge.
    float SampleHeight(const vec3& world) const;
    // World position of sample (x, z) on the surface.
    vec3 sample_position(int x, int z) const;
    // Unit surface normal the drawn mesh uses at sample (x, z): slopes taken over the 3 x 3
    // samples around it, weighted so that a round hollow shades round, not as a cross.
    vec3 normal_at(int x, int z) const;
    // Samples away from a write whose look (normals, ground blending) follows it.
    static constexpr int kLookReach = 2;

    // W * W normalized heights, index z * W + x. The collider reads them in place; the pointer stays
    // valid until the heightmap is replaced (grid_version() changes then).
    const float* data() const { return heights_.data(); }
    // Changes whenever the grid itself is replaced (new heightmap or size).
    uint32_t grid_version() const { return grid_version_; }

    // Tiles: tiles_per_side() x tiles_per_side(), tile (tx, tz) covers samples tx*Q..tx*Q+Q along x.
    int tile_quads() const { return tile_quads_; }
    int tiles_per_side() const { return tiles_per_side_; }
    const TerrainTile& tile(int tx, int tz) const { return tiles_[static_cast<size_t>(tz * tiles_per_side_ + tx)]; }
    bool tile_dirty(int tx, int tz) const { return tile(tx, tz).dirty; }
    // Rebuilds the meshes of the dirty tiles (the renderer calls it before drawing).
    void update_tiles();

    // Collider use: the one listener that follows this terrain's writes (nullptr: none).
    void set_listener_(TerrainListener* l) { listener_ = l; }
    TerrainListener* listener() const { return listener_; }

    static void describe(Describe<Terrain>& d);

private:
    void reset_grid();
    void mark_changed(int x0, int z0, int x1, int z1, float lo, float hi);
    void build_tile(int tx, int tz);
    float sample(int x, int z) const;

    HeightmapRef heightmap_;
    vec3 size_{500, 100, 500};
    int samples_ = 0;
    std::vector<float> heights_;
    uint32_t grid_version_ = 0;
    int tile_quads_ = 1;
    int tiles_per_side_ = 0;
    std::vector<TerrainTile> tiles_;
    TerrainListener* listener_ = nullptr;
};

}  // namespace eng
