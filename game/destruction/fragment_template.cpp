#include "game/destruction/fragment_template.h"

#include "engine/core/object.h"
#include "engine/data/value_io.h"

namespace game {

std::string FragmentTemplate::describe_name() const {
    if (!path.empty()) return path;
    if (eng::Object* o = root.get()) return o->name();
    return "(none)";
}

void read_value(const nlohmann::json& j, FragmentTemplate& v, eng::LoadContext& ctx) {
    v = FragmentTemplate();
    if (j.is_object() && j.contains("template") && j.size() == 1) {
        if (!j["template"].is_string()) ctx.fail("a template reference names a file");
        v.path = j["template"].get<std::string>();
        try {
            v.root = ctx.template_root(v.path);
        } catch (const eng::LoadError& e) {
            v.error = e.what();
        }
        return;
    }
    eng::Ref<eng::Object> o;
    eng::read_value(j, o, ctx);
    v.root = o;
}

nlohmann::json write_value(const FragmentTemplate& v) {
    if (!v.path.empty()) return nlohmann::json{{"template", v.path}};
    return eng::write_value(v.root);
}

void remap_value(FragmentTemplate& v, const eng::Remap& r) { eng::remap_value(v.root, r); }

}  // namespace game
