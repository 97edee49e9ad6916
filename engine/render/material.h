#pragma once
// Surface looks: colour, textures, opaque or transparent. Shared by renderers until one asks for its own copy.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace eng {

class LoadContext;
template <class T>
class Describe;

// Mutable: game code may change a shared material (every renderer using it follows).
struct Material {
    std::string name;              // shown to game code; copies are named "<name> (Instance)"
    vec4 color{1};                 // multiplies the main texture (linear RGB, alpha for transparent ones)
    std::string mainTexture;       // asset path of the colour texture; empty: plain colour
    std::string normalMap;         // asset path of the tangent-space normal map; empty: flat
    vec2 tiling{1};                // texture repeats per mesh UV unit
    bool transparent = false;      // drawn after opaque geometry, blended, casts no shadow
    float metallic = 0;            // 0..1
    float smoothness = 0.3f;       // 0..1 (1 - roughness)
    vec3 emission{0};              // linear RGB added unlit (glowing parts)
    bool vary = false;             // each object gets its own slight tint and texture offset (walls do not tile)
    float wind = 0;                // how far the wind sways it: 1 leaves, 0 still (higher quality levels only)
    std::string path;              // material file it came from; empty for copies and inline ones

    static void describe(Describe<Material>& d);
};

using MaterialRef = std::shared_ptr<Material>;

// Material file by asset path ("materials/brick.json"), loaded once per engine and shared.
// Throws LoadError naming the file: unreadable or malformed file, or a texture that cannot be read.
MaterialRef load_material(const std::string& asset_path);
// A new material with the same looks, named "<name> (Instance)", belonging to no file.
MaterialRef instance_copy(const Material& m);

// Scene files name a material by its asset path or give one inline as an object of its fields.
void read_value(const nlohmann::json& j, MaterialRef& v, LoadContext& ctx);
nlohmann::json write_value(const MaterialRef& v);

}  // namespace eng
