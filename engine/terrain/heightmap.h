#pragma once
// Heightmap files: a square grid of 16-bit samples, read into normalized heights.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class LoadContext;
struct Remap;

// Immutable once shared. Row z of the file holds the samples (0..W-1, z) along x.
struct Heightmap {
    std::string path;            // asset path it came from; empty for a flat grid made in code
    int samples = 0;             // W: the grid is W x W, W = 2^k + 1
    std::vector<float> heights;  // W * W normalized heights (0..1), index z * W + x
};

using HeightmapRef = std::shared_ptr<const Heightmap>;

// True for 2^k + 1 with k >= 1 (3, 5, 9, ... 257, 513, ...).
bool valid_terrain_samples(int w);

// Reads a 16-bit PNG (".png") or a raw little-endian 16-bit file (".r16", ".raw").
// `samples` 0 takes the size from the file; otherwise the file must hold exactly that grid.
// Throws LoadError naming `name` (the asset path) when the file is missing, unreadable,
// not square or of the wrong size.
Heightmap read_heightmap_file(const std::filesystem::path& file, int samples, const std::string& name);
// Heightmap by asset path, loaded once per engine and shared (read anew when the file changes); throws LoadError as above.
HeightmapRef load_heightmap(const std::string& asset_path, int samples = 0);
// A flat grid of W x W samples at normalized height `level` (terrains made in code).
HeightmapRef flat_heightmap(int samples, float level = 0);

// Scene files name a heightmap as "gen/terrain/terrain0.png" or
// {"path": "gen/terrain/terrain0.r16", "samples": 513}; {"samples": 129} alone is flat.
void read_value(const nlohmann::json& j, HeightmapRef& v, LoadContext& ctx);
nlohmann::json write_value(const HeightmapRef& v);

}  // namespace eng
