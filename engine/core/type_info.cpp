/*
 * Keeps one record per C++ type in a process-wide registry, found by type or by name. A record
 * starts empty in make_type_ and gains its name lookup through note_registered_. Field and method
 * searches then follow the base links.
 */
#include "engine/core/type_info.h"

#include <map>

namespace eng {

namespace {
// by_type owns the records; by_name only points at them, which holds while the map grows because
// each record has its own allocation.
struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> by_type;
    std::map<std::string, const TypeInfo*> by_name;
};
Registry& registry() {
    // Built on first call, so static initialisers elsewhere can register types in any order.
    static Registry r;
    return r;
}
}  // namespace

TypeInfo& make_type_(std::type_index t) {
    auto& slot = registry().by_type[t];
    if (!slot) slot = std::make_unique<TypeInfo>();
    return *slot;
}

// The name must be set by now; a repeated name replaces the earlier entry.
void note_registered_(const TypeInfo& t) { registry().by_name[t.name] = &t; }

const TypeInfo* find_type(const std::string& name) {
    auto& r = registry();
    auto it = r.by_name.find(name);
    return it == r.by_name.end() ? nullptr : it->second;
}

const TypeInfo* find_type(std::type_index t) {
    auto& r = registry().by_type;
    auto it = r.find(t);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> registered_types() {
    std::vector<const TypeInfo*> out;
    for (auto& [k, t] : registry().by_type)
        if (t->registered) out.push_back(t.get());
    return out;
}

const FieldInfo* TypeInfo::find_field(const std::string& n) const {
    // Nearest type first, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::find_method(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

const std::vector<const FieldInfo*>& TypeInfo::all_fields() const {
    // The list points into `fields`, so fields must be complete here and in the bases before the
    // first call.
    if (!all_fields_ready_) {
        all_fields_.clear();
        if (base) all_fields_ = base->all_fields();
        for (const auto& f : fields) all_fields_.push_back(&f);
        all_fields_ready_ = true;
    }
    return all_fields_;
}

Object* Remap::object(Object* o) const {
    // References leading outside the copied tree stay as they are.
    if (!o || !objects) return o;
    auto it = objects->find(o);
    return it == objects->end() ? o : it->second;
}

Component* Remap::component(Component* c) const {
    if (!c || !components) return c;
    auto it = components->find(c);
    return it == components->end() ? c : it->second;
}

}  // namespace eng
