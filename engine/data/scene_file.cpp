/*
 * Builds scene objects from parsed JSON in two passes. create_object walks the object tree, makes
 * the objects and their components, and queues each component as a Pending. build_into then reads
 * the queued components' fields once the whole tree exists, so a field can refer to an object that
 * comes later in the file. One FileContext per document carries the ids, the current depth and the
 * place named in errors. The document must stay alive and unchanged until the second pass is over,
 * because the queue points into it.
 */
#include "engine/data/scene_file.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/json_asset.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"

namespace eng {

using nlohmann::json;

namespace {

class FileContext final : public LoadContext {
public:
    FileContext(std::string file, TemplateLibrary& lib) : file_(std::move(file)), lib_(lib) {}

    Object* object_by_id(const json& id) override {
        // Keys are the dumped JSON, so the number 1 and the string "1" are different ids.
        auto it = ids_.find(id.dump());
        if (it == ids_.end()) fail("no object with id " + id.dump() + " in this file");
        return it->second;
    }
    Object* template_root(const std::string& path) override {
        try {
            return lib_.get(path, depth_);
        } catch (const LoadError& e) {
            fail(std::string("template \"") + path + "\" failed to load: " + e.what());
        }
    }
    [[noreturn]] void fail(const std::string& what) override {
        const std::string where = place_text();
        throw LoadError(file_ + (where.empty() ? "" : ": " + where) + ": " + what);
    }
    // The level of the object being read: templates it refers to load below it.
    void set_depth(int depth) { depth_ = depth; }
    void add_id(const json& id, Object* o) {
        if (!id.is_number_integer() && !id.is_string()) fail("an id is a whole number or a string");
        if (!ids_.emplace(id.dump(), o).second) fail("id " + id.dump() + " is used twice");
    }

private:
    std::string file_;
    TemplateLibrary& lib_;
    std::unordered_map<std::string, Object*> ids_;
    int depth_ = 0;
};

// A component created but not yet filled. The depth is kept because templates named in its fields
// are loaded relative to it.
struct Pending {
    Object* object;
    Component* component;
    const json* entry;
    int depth;
};

// Deeper trees are refused before they can exhaust the stack; shipped scenes nest a few levels.
// A template counts as one level more than the object that refers to it, in every file of a
// chain, so templates that refer to templates are bounded too.
constexpr int kMaxObjectDepth = 256;

// Levels of the tree under `root`, itself included.
int tree_height(const Transform& root) {
    int height = 0;
    // An explicit stack instead of recursion, so a deep tree costs heap memory, not call stack. A
    // root with one child and one grandchild gives 3.
    std::vector<std::pair<const Transform*, int>> open{{&root, 1}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* c : t->children()) open.emplace_back(c, level + 1);
    }
    return height;
}

const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "transform", "components", "children",
                                   "template"};

void read_transform(const json& t, Object* o, FileContext& ctx) {
    PlaceScope s(ctx, "transform");
    if (!t.is_object()) ctx.fail("expected an object");
    // Only the keys present are set; the rest of the transform stays as it was when the object was
    // made.
    for (auto it = t.begin(); it != t.end(); ++it) {
        PlaceScope f(ctx, it.key());
        if (it.key() == "position") {
            vec3 p;
            read_value(it.value(), p, ctx);
            o->transform().set_local_position(p);
        } else if (it.key() == "rotation") {
            quat q;
            read_value(it.value(), q, ctx);
            o->transform().set_local_rotation(q);
        } else if (it.key() == "scale") {
            vec3 sc;
            read_value(it.value(), sc, ctx);
            o->transform().set_local_scale(sc);
        } else {
            ctx.fail("unknown transform key");
        }
    }
}

Object* create_object(const json& e, Scene& scene, Transform* parent, FileContext& ctx, TemplateLibrary& lib,
                      std::vector<Pending>& pending, int depth) {
    // Checked before anything else, so that the recursion through children stops at level 257.
    if (depth > kMaxObjectDepth)
        ctx.fail("objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    if (!e.is_object()) ctx.fail("an object entry is a JSON object");
    for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
            ctx.fail("unknown key " + eng::quoted(it.key()) + " in an object entry");
    const std::string name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "Object";
    PlaceScope where(ctx, parent ? parent->object() : nullptr, "/" + name);

    Object* o = nullptr;
    if (e.contains("template")) {
        if (!e["template"].is_string()) ctx.fail("\"template\" names a file");
        // Must come before template_root, which passes this depth on to the library.
        ctx.set_depth(depth);
        // The template's height is added to this object's depth below: at depth 250 a template 6
        // levels high reaches 256 and passes, while one of 7 levels is refused.
        Object* t = ctx.template_root(e["template"].get<std::string>());
        // A template loaded before, from a shallower place, has been checked only there.
        if (depth + tree_height(t->transform()) > kMaxObjectDepth)
            ctx.fail("objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep with template " +
                     eng::quoted(e["template"].get<std::string>()));
        o = scene.instantiate(*t, parent);
        // Without a "name" key the instance keeps the name it came with rather than becoming
        // "Object".
        if (e.contains("name")) o->set_name(name);
    } else {
        o = scene.create_object(name, parent);
    }
    if (e.contains("id")) ctx.add_id(e["id"], o);
    if (e.contains("tag")) {
        std::string tag;
        PlaceScope s(ctx, "tag");
        read_value(e["tag"], tag, ctx);
        o->set_tag(tag);
    }
    if (e.contains("layer")) {
        int layer = 0;
        PlaceScope s(ctx, "layer");
        read_value(e["layer"], layer, ctx);
        if (layer < 0 || layer > 31) ctx.fail("a layer is 0 to 31");
        o->set_layer(layer);
    }
    if (e.contains("active")) {
        bool a = true;
        PlaceScope s(ctx, "active");
        read_value(e["active"], a, ctx);
        o->set_active(a);
    }
    if (e.contains("transform")) read_transform(e["transform"], o, ctx);
    if (e.contains("components")) {
        const json& comps = e["components"];
        if (!comps.is_array()) ctx.fail("\"components\" is an array");
        for (const json& c : comps) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.fail("a component entry is an object with a \"type\"");
            const std::string type = c["type"].get<std::string>();
            PlaceScope cs(ctx, "component " + type);
            const TypeInfo* t = find_type(type);
            // A registered type without a create function cannot be used in a file either.
            if (!t || !t->create) ctx.fail("unknown component type");
            auto made = t->create();
            made->set_type_(t);
            // The plain pointer is kept for the second pass, since made gives up the component in
            // the move.
            Component* raw = o->attach(std::move(made));
            pending.push_back(Pending{o, raw, &c, depth});
        }
    }
    if (e.contains("children")) {
        const json& ch = e["children"];
        if (!ch.is_array()) ctx.fail("\"children\" is an array");
        // Children share the same pending list, so fields are later read in creation order, a
        // parent's components before its children's.
        for (const json& c : ch) create_object(c, scene, &o->transform(), ctx, lib, pending, depth + 1);
    }
    return o;
}

// Returns the first top-level object, or null when the array is empty. When an error is thrown,
// objects created up to then are not removed here.
Object* build_into(const json& doc, const std::string& file_name, Scene& scene, TemplateLibrary& lib, int depth) {
    FileContext ctx(file_name, lib);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("expected an object with an \"objects\" array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") ctx.fail("unknown top-level key " + eng::quoted(it.key()));
    std::vector<Pending> pending;
    Object* first = nullptr;
    for (const json& e : doc["objects"]) {
        Object* o = create_object(e, scene, nullptr, ctx, lib, pending, depth);
        if (!first) first = o;
    }
    // Second pass: fields, now that every id of the file resolves.
    for (const Pending& p : pending) {
        // The scopes of the first pass have ended, so the place for error messages is set up again
        // from the stored object.
        PlaceScope where(ctx, p.object, "");
        // The context still holds the depth last set in the first pass, which may belong to
        // another object.
        ctx.set_depth(p.depth);
        PlaceScope cs(ctx, "component " + p.component->type_name());
        detail::read_fields(p.component->type_info().all_fields(), p.component, *p.entry, ctx,
                            p.component->type_name());
    }
    return first;
}

}  // namespace

// Here depth is the level of the top-level objects; their children count on from it towards
// kMaxObjectDepth.
Object* build_objects(const json& doc, const std::string& file_name, Scene& scene, TemplateLibrary& templates,
                      int depth) {
    return build_into(doc, file_name, scene, templates, depth);
}

// An exception destroys the partly built scene, as the unique_ptr still owns it. Top-level objects
// start at level 1, so exactly 256 levels fit.
std::unique_ptr<Scene> build_scene(const json& doc, const std::string& file_name, TemplateLibrary& templates) {
    auto scene = std::make_unique<Scene>(file_name, false);
    build_into(doc, file_name, *scene, templates, 1);
    return scene;
}

// The asset path also serves as the file name in errors and is handed to the Scene.
std::unique_ptr<Scene> load_scene_file(const std::string& asset_path, TemplateLibrary& templates) {
    return build_scene(read_json_asset(asset_path), asset_path, templates);
}

}  // namespace eng
