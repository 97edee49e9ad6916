/*
 * Turns JSON into materials and back. A material is either named by asset path, loaded through
 * load_material and shared by way of the asset cache, or written inline as an object, which gives
 * its own unshared copy. The path member records which kind it is and decides how write_value
 * saves it.
 */
#include "engine/render/material.h"

#include <filesystem>

#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/json_asset.h"
#include "engine/data/type_registry.h"
#include "engine/data/value_io.h"
#include "engine/render/texture_file.h"

namespace eng {

void Material::describe(Describe<Material>& d) {
    RUBBLE_FIELD(d, name);
    RUBBLE_FIELD(d, color);
    RUBBLE_FIELD(d, mainTexture);
    RUBBLE_FIELD(d, normalMap);
    RUBBLE_FIELD(d, tiling);
    RUBBLE_FIELD(d, transparent);
    RUBBLE_FIELD(d, metallic);
    RUBBLE_FIELD(d, smoothness);
    RUBBLE_FIELD(d, emission);
    RUBBLE_FIELD(d, vary);
    RUBBLE_FIELD(d, wind);
}

namespace {

// Reads fields over `m`, then checks the values and the textures they name.
void read_material(const nlohmann::json& j, Material& m, LoadContext& ctx) {
    read_value(j, m, ctx);
    auto unit = [&](float v, const std::string& what) {
        if (v < 0 || v > 1) ctx.fail(what + " must lie in 0..1");
    };
    unit(m.metallic, "metallic");
    unit(m.smoothness, "smoothness");
    for (const std::string* tex : {&m.mainTexture, &m.normalMap}) {
        if (tex->empty()) continue;
        try {
            check_texture_file(*tex);
        } catch (const LoadError& e) {
            ctx.fail(e.what());
        }
    }
}

}  // namespace

MaterialRef load_material(const std::string& asset_path) {
    AssetCache* cache = engine_assets();
    // A hit returns the shared object itself, so changing it changes every user; instance_copy
    // gives a separate one.
    if (MaterialRef m = cache ? cache->find<Material>(asset_path) : nullptr) return m;
    std::string file;
    try {
        file = asset_file(asset_path).string();
    } catch (const std::runtime_error& e) {
        throw LoadError(std::string("material ") + e.what());
    }
    const nlohmann::json j = read_json_file(file, file, "material");
    PlainFileContext ctx(file, "a material");
    if (!j.is_object()) ctx.fail("a material file holds one object");
    auto m = std::make_shared<Material>();
    // Set before reading, so a name in the file replaces it: "mats/rock.json" starts out as
    // "rock".
    m->name = std::filesystem::path(asset_path).stem().string();
    read_material(j, *m, ctx);
    m->path = asset_path;
    // Cached only after reading, so a load that throws leaves no half-filled material behind.
    // Without a cache, each call loads a new object.
    if (cache) cache->put(asset_path, m);
    return m;
}

MaterialRef instance_copy(const Material& m) {
    auto copy = std::make_shared<Material>(m);
    copy->name = m.name + " (Instance)";
    // With the path kept, write_value would save only a reference to the original and lose the
    // copy's changes.
    copy->path.clear();
    return copy;
}

// Null clears the reference, a string loads a shared asset, and an object builds an inline
// material with an empty path.
void read_value(const nlohmann::json& j, MaterialRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
    } else if (j.is_string()) {
        try {
            v = load_material(j.get<std::string>());
        } catch (const LoadError& e) {
            // Passes the error on through the outer context, so it is reported against the file
            // that names the material.
            ctx.fail(e.what());
        }
    } else if (j.is_object()) {
        auto m = std::make_shared<Material>();
        read_material(j, *m, ctx);
        v = m;
    } else {
        ctx.fail("a material is an asset path or an object of material fields");
    }
}

nlohmann::json write_value(const MaterialRef& v) {
    if (!v) return nullptr;
    if (!v->path.empty()) return v->path;
    return write_value(*v);
}

}  // namespace eng
