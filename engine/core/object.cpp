/*
 * Keeps an object's tag, active state and component list in step with the scene that tracks them.
 * Changes are stored in the object first and then reported to the scene, which updates its tag
 * lists or runs component callbacks at once. The effective active flag is cached and pushed down
 * the transform tree, so reading it needs no walk to the root.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/scene.h"

namespace eng {

Object::Object(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_tag(const std::string& t) {
    if (t == tag_) return;
    // The scene needs the old tag to find the list this object leaves, and reads tag_ for the one
    // it joins.
    const std::string old = tag_;
    tag_ = t;
    scene_->tag_changed(this, old);
}

Object* Object::parent() const {
    Transform* p = transform_.parent();
    return p ? p->object() : nullptr;
}

bool Object::destroy_pending() const {
    for (const Object* o = this; o; o = o->parent())
        if (o->destroy_pending_) return true;
    return false;
}

std::string Object::path() const {
    const Object* p = parent();
    return (p ? p->path() : std::string()) + "/" + name_;
}

int Object::scene_root_index() const {
    auto r = scene_->roots();
    auto it = std::find(r.begin(), r.end(), this);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

Component* Object::attach(std::unique_ptr<Component> c) {
    RUBBLE_ASSERT(c->type_, "components carry their type record");
    c->object_ = this;
    Component* raw = c.get();
    // Stored before the scene is told, because Awake may run inside component_attached and look up
    // components here.
    components_.push_back(std::move(c));
    scene_->component_attached(raw);
    return raw;
}

Component* Object::add_component(const std::string& type_name) {
    const TypeInfo* t = find_type(type_name);
    if (!t || !t->create) return nullptr;
    auto c = t->create();
    c->set_type_(t);
    return attach(std::move(c));
}

Component* Object::get_component(const std::string& type_name) const {
    // A base type's name matches too; the first match in attachment order wins.
    for (auto& c : components_)
        for (const TypeInfo* t = c->type_; t; t = t->base)
            if (t->name == type_name) return c.get();
    return nullptr;
}

void Object::collect_components(std::vector<Component*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_) out.push_back(c.get());
    for (Transform* ch : transform_.children()) ch->object()->collect_components(out, include_inactive);
}

void Object::set_active(bool a) {
    if (a == active_self_) return;
    active_self_ = a;
    refresh_active(true);
}

void Object::parent_changed() { refresh_active(true); }

void Object::refresh_active(bool notify) {
    const Object* p = parent();
    const bool now = active_self_ && (!p || p->active_in_hierarchy_);
    // Children depend on this object only through this flag, so an unchanged value ends the walk
    // for the whole subtree.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    if (notify) scene_->activation_changed(this, now);
    for (Transform* ch : transform_.children()) ch->object()->refresh_active(notify);
}

}  // namespace eng
