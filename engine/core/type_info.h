#pragma once
// Component type records: name, how to make and copy one, which callbacks it overrides, and the
// fields and methods its describe() gave. Field values travel as JSON, named here only by the
// forward declaration; reading and writing them lives in engine/data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace eng {

using Json = nlohmann::json;
class LoadContext;  // engine/data/value_io.h

// Template-to-copy mapping used by Instantiate.
struct Remap {
    const std::unordered_map<const Object*, Object*>* objects = nullptr;
    const std::unordered_map<const Component*, Component*>* components = nullptr;
    Object* object(Object* o) const;
    Component* component(Component* c) const;
};

// One reflected field: read from and written to JSON, references remapped on copy.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* self)> write;
    std::function<void(void* self, const Remap& remap)> remap;
};

// The argument a method takes, as a UI binding or a script passes it.
enum class ArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& self, const Json& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cpp_type = typeid(void);
    const TypeInfo* base = nullptr;  // fields and methods of the base type apply too
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    uint32_t callbacks = 0;
    bool registered = false;  // false for plain types made on the fly (tests)

    const FieldInfo* find_field(const std::string& n) const;
    const MethodInfo* find_method(const std::string& n) const;
    // Fields of this type and its bases, base first (built on first use, then shared).
    const std::vector<const FieldInfo*>& all_fields() const;
    mutable std::vector<const FieldInfo*> all_fields_;
    mutable bool all_fields_ready_ = false;
};

// Registered type by scene-file name; nullptr when unknown.
const TypeInfo* find_type(const std::string& name);
const TypeInfo* find_type(std::type_index t);
std::vector<const TypeInfo*> registered_types();
// The one record of a C++ type, made empty on first use (engine use).
TypeInfo& make_type_(std::type_index t);
void note_registered_(const TypeInfo& t);

namespace detail {
// A callback counts as overridden when &T::X is a member of T itself, not of Component.
template <class T>
constexpr uint32_t callback_mask() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdate;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>) m |= kCollisionEnter;
    if (!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>) m |= kCollisionStay;
    if (!std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>) m |= kCollisionExit;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= kTriggerExit;
    if (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Component::*)()>) m |= kQuit;
    return m;
}

// Everything of a type record but its fields and methods.
template <class T>
void fill_basic_type(TypeInfo& t, const char* name) {
    t.cpp_type = typeid(T);
    t.name = name;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    t.callbacks = callback_mask<T>();
}
}  // namespace detail

// The one record of T, registered or not (registering fills this same record), for identity
// compares; made on first use and kept.
template <class T>
const TypeInfo& type_record() {
    static const TypeInfo& record = make_type_(typeid(T));
    return record;
}

// Finds or makes the type record of T. Registered types (engine/data/type_registry.h) carry
// their fields and methods; a plain type (a test's own component) gets its callbacks only.
template <class T>
const TypeInfo& type_of() {
    static const TypeInfo* cached = nullptr;
    if (cached) return *cached;
    if (const TypeInfo* t = find_type(std::type_index(typeid(T))); t && t->registered) return *(cached = t);
    TypeInfo& t = make_type_(typeid(T));
    if (t.name.empty()) detail::fill_basic_type<T>(t, typeid(T).name());
    return t;
}

}  // namespace eng
