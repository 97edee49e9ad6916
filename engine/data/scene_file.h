#pragma once
// Scene and template files (JSON): objects with transform, components and children.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Scene;
class Object;
class TemplateLibrary;

// Builds a scene, not running, from the file at an asset path. Throws LoadError naming
// the file and the place; nothing of a failed load survives.
std::unique_ptr<Scene> load_scene_file(const std::string& asset_path, TemplateLibrary& templates);
// Same from already parsed JSON (`file_name` is used in messages).
std::unique_ptr<Scene> build_scene(const nlohmann::json& doc, const std::string& file_name, TemplateLibrary& templates);
// Adds the file's objects to `scene` (used for template files, which hold one root object).
// Returns the first root created. Its roots sit at level `depth` (deeper in a template chain).
Object* build_objects(const nlohmann::json& doc, const std::string& file_name, Scene& scene,
                      TemplateLibrary& templates, int depth = 1);

}  // namespace eng
