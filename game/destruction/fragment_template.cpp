/*
 * Reads, writes and remaps references to fragment templates. A reference by path is resolved while
 * loading and a failure is kept as text beside the path; every other form goes through the
 * ordinary object reference.
 */
#include "game/destruction/fragment_template.h"

#include "engine/core/object.h"
#include "engine/data/value_io.h"

namespace game {

namespace {
constexpr size_t kMaxTemplatePath = 1024;
}  // namespace

std::string FragmentTemplate::describe_name() const {
    if (!path.empty()) return path;
    if (eng::Object* o = root.get()) return o->name();
    return "(none)";
}

void read_value(const nlohmann::json& j, FragmentTemplate& v, eng::LoadContext& ctx) {
    v = FragmentTemplate();
    // Only an object with this single key counts as a path; with a second key it is read as an
    // object reference.
    if (j.is_object() && j.contains("template") && j.size() == 1) {
        if (!j["template"].is_string()) ctx.fail("a template reference names a file");
        // Every block keeps its path: a megabyte-long one in a shared map would be copied thousands of times.
        const auto& path = j["template"].get_ref<const std::string&>();
        if (path.size() > kMaxTemplatePath)
            ctx.fail("a template path of " + std::to_string(path.size()) + " characters (at most " +
                     std::to_string(kMaxTemplatePath) + ")");
        // Stored before the load is tried, so a template that fails to load still has its name for
        // messages and is written back unchanged.
        v.path = path;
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
