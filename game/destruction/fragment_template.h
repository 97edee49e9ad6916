#pragma once
// A reference to a fragment-set template that tolerates a missing file: the block that
// needs it breaks without fragments and says which template was missing, instead of the
// whole level failing to load.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"

namespace eng {
class Object;
class LoadContext;
struct Remap;
}  // namespace eng

namespace game {

struct FragmentTemplate {
    FragmentTemplate() = default;
    // A template made in code (tests) or found in the same file.
    FragmentTemplate(eng::Object* root) : root(root) {}

    std::string path;            // asset path it was named by; empty for templates made in code
    eng::Ref<eng::Object> root;  // the template's root object; empty when it could not be loaded
    std::string error;           // why loading failed, for the message at destruction time

    // Asset path, else the root's name: what a message calls this template.
    std::string describe_name() const;
};

// Scene files: {"template": "gen/fragments/cube_d0_v0.json"}, {"id": N} or null.
void read_value(const nlohmann::json& j, FragmentTemplate& v, eng::LoadContext& ctx);
nlohmann::json write_value(const FragmentTemplate& v);
void remap_value(FragmentTemplate& v, const eng::Remap& r);

}  // namespace game
