#pragma once
// Templates (object trees that Instantiate copies), loaded once per run by asset path.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Object;
class Scene;

class TemplateLibrary {
public:
    TemplateLibrary();
    ~TemplateLibrary();
    // Root object of the template file; loads it on first use. Throws LoadError.
    // `depth` is the level a file being loaded refers to it from: the template's own objects
    // count on from there, so a chain of templates is bounded like one deep file.
    Object* get(const std::string& asset_path, int depth = 0);
    // A template made in code (tests, generated content); the library owns it.
    Object* create(const std::string& name);
    size_t size() const { return files_.size(); }

private:
    std::map<std::string, std::unique_ptr<Scene>> files_;
    std::map<std::string, Object*> roots_;
    std::vector<std::string> loading_;
    std::unique_ptr<Scene> made_;
};

}  // namespace eng
