#pragma once
// A scene object: name, tag, layer, active flag, transform, components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace eng {

class Scene;

// Layer 2 is left out of raycasts by default.
constexpr int kIgnoreRaycastLayer = 2;

// Owned by its Scene; reach it through a Ref<Object> when it may be removed.
class Object final : public Lifetime {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(const std::string& t);
    bool compare_tag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool active_self() const { return active_self_; }
    // Active and every parent active.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Runs creation, enable or disable steps of the affected components at once.
    void set_active(bool a);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const;
    Scene& scene() const { return *scene_; }
    // True once Destroy was called on it or on a parent (still usable until the end of the frame).
    bool destroy_pending() const;
    // Path from the scene root, e.g. "/House/Wall 3".
    std::string path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Creates a component of a registered or plain type; its creation step runs before this returns.
    template <class T>
    T* add_component();
    // Adds a component by registered type name; nullptr when unknown.
    Component* add_component(const std::string& type_name);

    template <class T>
    T* get_component() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    Component* get_component(const std::string& type_name) const;

    // For the scene's template copy and file loading.
    Component* attach(std::unique_ptr<Component> c);
    int scene_root_index() const;

private:
    friend class Scene;
    friend class Transform;
    Object(Scene* scene, std::string name);
    void parent_changed();
    void refresh_active(bool notify);
    void collect_components(std::vector<Component*>& out, bool include_inactive) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroy_pending_ = false;
    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    size_t scene_slot_ = 0;
    size_t root_slot_ = 0;
    size_t tag_slot_ = 0;
};

template <class T>
T* Object::add_component() {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    c->set_type_(&type_of<T>());
    return static_cast<T*>(attach(std::move(c)));
}

template <class T>
T* Object::get_component() const {
    if constexpr (std::is_final_v<T>) {
        // Nothing derives from a final type, so its one type record identifies it: cheaper than
        // a dynamic_cast, and this runs for every contact and every body a blast reaches.
        const TypeInfo* want = &type_record<T>();
        for (auto& c : components_)
            if (&c->type_info() == want) return static_cast<T*>(c.get());
        return nullptr;
    } else {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
    std::vector<Component*> all;
    collect_components(all, include_inactive);
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::get_components_in_children(bool include_inactive) const {
    std::vector<Component*> all;
    collect_components(all, include_inactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* Object::get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent())
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
}  // namespace eng
