/*
 * Loads a template file on first request into a Scene of its own and answers later requests for
 * the same path from the cache.
 */
#include "engine/data/template_library.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/data/json_asset.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"

namespace eng {

TemplateLibrary::TemplateLibrary() : made_(std::make_unique<Scene>("templates", false)) {}
TemplateLibrary::~TemplateLibrary() = default;

Object* TemplateLibrary::get(const std::string& asset_path, int depth) {
    if (auto it = roots_.find(asset_path); it != roots_.end()) return it->second;
    // Paths being loaded form a stack: a file that refers to itself, directly or through another,
    // asks for a path still on it and would otherwise recurse without end.
    if (std::find(loading_.begin(), loading_.end(), asset_path) != loading_.end())
        throw LoadError(asset_path + ": the template contains itself");
    const nlohmann::json doc = read_json_asset(asset_path);
    loading_.push_back(asset_path);
    auto scene = std::make_unique<Scene>(asset_path, false);
    Object* root = nullptr;
    try {
        root = build_objects(doc, asset_path, *scene, *this, depth + 1);
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    if (!root || scene->roots().size() != 1) throw LoadError(asset_path + ": a template file holds exactly one root object");
    // The map owns the scene, and moving the pointer leaves `root` valid; a failed load has thrown
    // by now, so nothing of it is cached.
    files_[asset_path] = std::move(scene);
    roots_[asset_path] = root;
    return root;
}

Object* TemplateLibrary::create(const std::string& name) { return made_->create_object(name); }

}  // namespace eng
