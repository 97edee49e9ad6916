#pragma once
// Triangle meshes as data: shared by colliders (shape) and renderers (drawing).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace eng {

class LoadContext;
struct Remap;

// A run of indices drawn with one material slot (0: outer surface, 1: broken interior faces).
struct SubMesh {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

// Immutable once shared; positions in the object's local units.
struct Mesh {
    std::string name;                 // asset path, or "builtin:cube" etc.
    std::vector<vec3> positions;
    std::vector<vec3> normals;        // one per position
    std::vector<vec2> uvs;            // one per position (may be empty)
    std::vector<uint32_t> indices;    // triangles (a, b, c) with cross(b - a, c - a) pointing outward
    std::vector<SubMesh> submeshes;   // at least one
    vec3 bounds_min{0}, bounds_max{0};

    void compute_bounds();
    // Smooth-less normals: each triangle's face normal on its three corners (corners are not shared).
    void compute_flat_normals();
};

using MeshRef = std::shared_ptr<const Mesh>;

// Mesh by asset path, loaded once per engine. Paths: "builtin:cube" (unit cube centred on 0),
// "builtin:sphere" (radius 0.5), "builtin:capsule" (radius 0.5, height 2), "builtin:cylinder",
// "builtin:plane" (10 x 10 on y = 0), "builtin:quad" (1 x 1 facing -z); "x.mesh" files; and
// "pack.meshpack#name" for one mesh of a pack. Throws LoadError naming the file.
MeshRef load_mesh(const std::string& path);
// Writes meshes as a pack file (tools use it); throws std::runtime_error.
void write_mesh_pack(const std::string& file, const std::vector<Mesh>& meshes);
// Reads every mesh of a pack file; throws LoadError.
std::vector<Mesh> read_mesh_pack(const std::string& file);

void read_value(const nlohmann::json& j, MeshRef& v, LoadContext& ctx);
nlohmann::json write_value(const MeshRef& v);

}  // namespace eng
