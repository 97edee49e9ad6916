/*
 * Keeps a live, editable copy of a shared heightmap and derives height queries, normals and tile
 * meshes from it. Changes take one of two paths: a new heightmap or size goes through reset_grid,
 * which discards all tiles, while SetHeights edits samples in place and goes through mark_changed,
 * which marks only the tiles nearby. Both paths tell the listener at once, but meshes stay as they
 * were until update_tiles runs. The shared Heightmap itself is not written.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"

namespace eng {

namespace {
// The grid a terrain has before its heightmap is set.
constexpr int kDefaultSamples = 33;
}  // namespace

// Null selects the flat default grid, so samples_ and heights_ are usable from the start.
Terrain::Terrain() { set_heightmap(nullptr); }

// listener_ is left null: the collider linked to the other terrain reads that terrain's heights,
// not these.
Terrain::Terrain(const Terrain& other)
    : Component(other), heightmap_(other.heightmap_), size_(other.size_), samples_(other.samples_),
      heights_(other.heights_) {
    reset_grid();
}

Terrain::~Terrain() {
    if (listener_) listener_->terrain_gone_();
}

void Terrain::set_heightmap(const HeightmapRef& h) {
    // Setting the same one again (template copies do) keeps the written heights.
    if (h && h == heightmap_) return;
    heightmap_ = h ? h : flat_heightmap(kDefaultSamples);
    samples_ = heightmap_->samples;
    // A copy, because the Heightmap is shared and SetHeights must not alter it for other terrains.
    heights_ = heightmap_->heights;
    reset_grid();
}

void Terrain::set_size(const vec3& s) {
    // The finite test is needed besides the comparisons, since NaN <= 0 is false and would pass.
    RUBBLE_ERROR_RETURN_IF(!finite(s) || s.x <= 0 || s.y <= 0 || s.z <= 0,
                           "Terrain: size must be three positive numbers; keeping the old size");
    if (s == size_) return;
    size_ = s;
    reset_grid();
}

void Terrain::reset_grid() {
    ++grid_version_;
    // Tiles must cover the samples_ - 1 quads without a remainder, which W = 2^k + 1 ensures: 513
    // samples give 512 / 32 = 16 tiles per side, and 5 samples give one tile of 4 quads.
    tile_quads_ = std::min(kTileQuads, samples_ - 1);
    tiles_per_side_ = (samples_ - 1) / tile_quads_;
    tiles_.assign(static_cast<size_t>(tiles_per_side_ * tiles_per_side_), TerrainTile{});
    // Told last, so that a listener reading the terrain now finds the new grid.
    if (listener_) listener_->terrain_replaced_();
}

vec3 Terrain::position() const { return object() ? transform().position() : vec3(0); }

vec2 Terrain::spacing() const {
    const float n = static_cast<float>(samples_ - 1);
    return {size_.x / n, size_.z / n};
}

float Terrain::sample(int x, int z) const {
    x = std::clamp(x, 0, samples_ - 1);
    z = std::clamp(z, 0, samples_ - 1);
    return heights_[static_cast<size_t>(z * samples_ + x)];
}

float Terrain::GetHeight(int x, int z) const { return sample(x, z) * size_.y; }

std::vector<float> Terrain::GetHeights(int x, int z, int w, int h) const {
    std::vector<float> out;
    if (w <= 0 || h <= 0) return out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(sample(x + i, z + j));
    return out;
}

void Terrain::SetHeights(int x, int z, const std::vector<float>& heights, int w, int h) {
    const std::string where = object() ? object()->path() : std::string("(no object)");
    // The signs are tested first: -2 by -3 would multiply to 6 and match a block of six heights.
    RUBBLE_ERROR_RETURN_IF(w <= 0 || h <= 0 || heights.size() != static_cast<size_t>(w) * static_cast<size_t>(h),
                           "Terrain " + where + ": a block of " + std::to_string(heights.size()) +
                               " heights does not fill " + std::to_string(w) + " x " + std::to_string(h) +
                               "; nothing written");
    // The whole block is checked before the first write, so a refused block leaves no partial
    // change.
    for (float v : heights)
        RUBBLE_ERROR_RETURN_IF(!std::isfinite(v),
                               "Terrain " + where + ": a height to write is not a number; nothing written");
    const int x0 = std::max(x, 0), z0 = std::max(z, 0);
    const int x1 = std::min(x + w, samples_) - 1, z1 = std::min(z + h, samples_) - 1;
    if (x0 > x1 || z0 > z1) return;
    // The lowest and highest height before and after, so the collider knows where bodies may rest.
    float lo = 1, hi = 0;
    for (int sz = z0; sz <= z1; ++sz) {
        // Skips the part of the block cut off by the grid's edge: with x = -2 and w = 5, x0 is 0
        // and reading starts at column 2 of the block.
        const float* src = &heights[static_cast<size_t>((sz - z) * w + (x0 - x))];
        float* dst = &heights_[static_cast<size_t>(sz * samples_ + x0)];
        for (int sx = x0; sx <= x1; ++sx, ++src, ++dst) {
            const float v = std::clamp(*src, 0.f, 1.f);
            lo = std::min({lo, v, *dst});
            hi = std::max({hi, v, *dst});
            *dst = v;
        }
    }
    mark_changed(x0, z0, x1, z1, lo, hi);
}

void Terrain::mark_changed(int x0, int z0, int x1, int z1, float lo, float hi) {
    // Normals and the ground blend of nearby samples change too, so their tiles are rebuilt as well.
    const int last = samples_ - 1, q = tile_quads_;
    const int ax = std::max(x0 - kLookReach, 0), az = std::max(z0 - kLookReach, 0);
    const int bx = std::min(x1 + kLookReach, last), bz = std::min(z1 + kLookReach, last);
    // A sample on a tile border belongs to both tiles, hence the - 1: with q = 32, sample 32 gives
    // 31 / 32 = 0, the left tile, and sample 33 gives 1.
    const int tx0 = ax == 0 ? 0 : (ax - 1) / q, tz0 = az == 0 ? 0 : (az - 1) / q;
    // Here the border sample gives the right tile, 32 / 32 = 1. The last sample of the grid would
    // give one tile too many, so it is held to the last tile.
    const int tx1 = std::min(bx / q, tiles_per_side_ - 1), tz1 = std::min(bz / q, tiles_per_side_ - 1);
    for (int tz = tz0; tz <= tz1; ++tz)
        for (int tx = tx0; tx <= tx1; ++tx) tiles_[static_cast<size_t>(tz * tiles_per_side_ + tx)].dirty = true;
    if (listener_) listener_->terrain_changed_(x0, z0, x1, z1, lo, hi);
}

float Terrain::SampleHeight(const vec3& world) const {
    const vec3 local = world - position();
    const vec2 d = spacing();
    const float last = static_cast<float>(samples_ - 1);
    const float gx = clamp(local.x / d.x, 0.f, last), gz = clamp(local.z / d.y, 0.f, last);
    // On the far edge the last quad is used with a fraction of 1: for 33 samples, gx = 32 gives cx
    // = 31 and fx = 1.
    const int cx = std::min(static_cast<int>(gx), samples_ - 2), cz = std::min(static_cast<int>(gz), samples_ - 2);
    const float fx = gx - static_cast<float>(cx), fz = gz - static_cast<float>(cz);
    // Each quad is split along the diagonal from (x+1, z) to (x, z+1), as the collider splits it.
    const float h00 = sample(cx, cz), h10 = sample(cx + 1, cz), h01 = sample(cx, cz + 1);
    float n;
    // Up to the diagonal the plane starts from h00, beyond it from h11. On the diagonal both give
    // the same height, so the surface has no step there.
    if (fx + fz <= 1) {
        n = h00 + fx * (h10 - h00) + fz * (h01 - h00);
    } else {
        const float h11 = sample(cx + 1, cz + 1);
        n = h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11);
    }
    return n * size_.y;
}

vec3 Terrain::sample_position(int x, int z) const {
    const vec2 d = spacing();
    return position() + vec3(static_cast<float>(x) * d.x, GetHeight(x, z), static_cast<float>(z) * d.y);
}

vec3 Terrain::normal_at(int x, int z) const {
    // Scharr weights (3, 10, 3): the slope of a round bowl comes out the same size in every
    // direction, where plain central differences leave diagonals flatter than the axes.
    float gx = 0, gz = 0;
    for (int k = -1; k <= 1; ++k) {
        const float w = k == 0 ? 10.f : 3.f;
        gx += w * (sample(x + 1, z + k) - sample(x - 1, z + k));
        gz += w * (sample(x + k, z + 1) - sample(x + k, z - 1));
    }
    const vec2 d = spacing();
    // At the edges the clamped sample makes the difference one-sided over one step, not two.
    const float sx = (x <= 0 || x >= samples_ - 1) ? 1.f : 2.f, sz = (z <= 0 || z >= samples_ - 1) ? 1.f : 2.f;
    // 16 is the sum of the weights. With spacing 1, size.y 100 and heights rising 0.01 per sample
    // along x, gx is 0.32, the slope is 0.32 / 16 * 100 / 2 = 1, and the normal leans back by 45
    // degrees.
    return glm::normalize(vec3(-gx / 16 * size_.y / (sx * d.x), 1, -gz / 16 * size_.y / (sz * d.y)));
}

void Terrain::update_tiles() {
    for (int tz = 0; tz < tiles_per_side_; ++tz)
        for (int tx = 0; tx < tiles_per_side_; ++tx)
            if (tile(tx, tz).dirty) build_tile(tx, tz);
}

void Terrain::build_tile(int tx, int tz) {
    TerrainTile& t = tiles_[static_cast<size_t>(tz * tiles_per_side_ + tx)];
    Mesh& m = t.mesh;
    // Neighbouring tiles each hold their own copy of the samples on their shared border, with
    // equal positions and normals, so no gap or seam shows.
    const int q = tile_quads_, n = q + 1;
    const vec2 d = spacing();
    const float last = static_cast<float>(samples_ - 1);
    const size_t count = static_cast<size_t>(n * n);
    m.positions.resize(count);
    m.normals.resize(count);
    m.uvs.resize(count);
    const float* h = heights_.data();
    const int w = samples_;
    const float y = size_.y, inv_last = 1.f / last;
    vec3 lo(INFINITY), hi(-INFINITY);
    for (int j = 0; j < n; ++j) {
        const int z = tz * q + j;
        const float* row = h + z * w;
        for (int i = 0; i < n; ++i) {
            const int x = tx * q + i;
            const size_t v = static_cast<size_t>(j * n + i);
            const vec3 p(static_cast<float>(x) * d.x, row[x] * y, static_cast<float>(z) * d.y);
            m.positions[v] = p;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            m.normals[v] = normal_at(x, z);
            m.uvs[v] = vec2(static_cast<float>(x) * inv_last, static_cast<float>(z) * inv_last);
        }
    }
    // Indices depend only on q, so a rebuild after a height write keeps them. reset_grid replaces
    // the tiles with empty meshes, which brings them back here.
    if (m.indices.size() != static_cast<size_t>(q * q * 6)) {
        m.indices.clear();
        m.indices.reserve(static_cast<size_t>(q * q * 6));
        for (int j = 0; j < q; ++j)
            for (int i = 0; i < q; ++i) {
                const uint32_t a = static_cast<uint32_t>(j * n + i), b = a + 1;
                const uint32_t c = a + static_cast<uint32_t>(n), e = c + 1;
                // (x, z), (x, z+1), (x+1, z) and (x+1, z), (x, z+1), (x+1, z+1): both face up.
                m.indices.insert(m.indices.end(), {a, c, b, b, c, e});
            }
        m.submeshes = {SubMesh{0, static_cast<uint32_t>(m.indices.size())}};
    }
    m.bounds_min = lo;
    m.bounds_max = hi;
    t.dirty = false;
    ++t.version;
}

void Terrain::describe(Describe<Terrain>& d) {
    d.property("heightmap", &Terrain::heightmap, &Terrain::set_heightmap);
    d.property("size", &Terrain::size, &Terrain::set_size);
}

}  // namespace eng
