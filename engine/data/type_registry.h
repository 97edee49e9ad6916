#pragma once
// Describing and registering component types: the field and method builder each type's
// describe() fills, and the JSON reading of fields. Included by the .cpp files that describe.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/data/value_io.h"

namespace eng {

// The builder a type's static describe() fills; the field macro names the key after the member.
template <class T>
class Describe {
public:
    using Type = T;
    explicit Describe(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods = nullptr)
        : fields_(fields), methods_(methods) {}

    template <class V>
    void field(const char* name, V T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const Json& v, LoadContext& ctx) {
            read_value(v, static_cast<T*>(self)->*member, ctx);
        };
        f.write = [member](const void* self) { return write_value(static_cast<const T*>(self)->*member); };
        f.remap = [member](void* self, const Remap& r) { remap_value(static_cast<T*>(self)->*member, r); };
        fields_.push_back(std::move(f));
    }

    // A field kept behind accessors (engine components whose changes must reach a backend).
    template <class V>
    void property(const char* name, V (T::*getter)() const, void (T::*setter)(V)) {
        FieldInfo f;
        f.name = name;
        f.read = [setter](void* self, const Json& v, LoadContext& ctx) {
            V value{};
            read_value(v, value, ctx);
            (static_cast<T*>(self)->*setter)(value);
        };
        f.write = [getter](const void* self) { return write_value((static_cast<const T*>(self)->*getter)()); };
        f.remap = [](void*, const Remap&) {};
        fields_.push_back(std::move(f));
    }
    template <class V>
    void property(const char* name, const V& (T::*getter)() const, void (T::*setter)(const V&)) {
        FieldInfo f;
        f.name = name;
        f.read = [setter](void* self, const Json& v, LoadContext& ctx) {
            V value{};
            read_value(v, value, ctx);
            (static_cast<T*>(self)->*setter)(value);
        };
        f.write = [getter](const void* self) { return write_value((static_cast<const T*>(self)->*getter)()); };
        f.remap = [getter, setter](void* self, const Remap& r) {
            V value = (static_cast<T*>(self)->*getter)();
            remap_value(value, r);
            (static_cast<T*>(self)->*setter)(value);
        };
        fields_.push_back(std::move(f));
    }

    void method(const char* name, void (T::*fn)()) {
        add(name, ArgKind::None, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); });
    }
    void method(const char* name, void (T::*fn)(bool)) {
        add(name, ArgKind::Bool, [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(arg_bool(a)); });
    }
    void method(const char* name, void (T::*fn)(int)) {
        add(name, ArgKind::Int, [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(arg_int(a)); });
    }
    void method(const char* name, void (T::*fn)(float)) {
        add(name, ArgKind::Float, [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(arg_float(a)); });
    }
    void method(const char* name, void (T::*fn)(const std::string&)) {
        add(name, ArgKind::String,
            [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(arg_string(a)); });
    }
    void method(const char* name, void (T::*fn)(std::string)) {
        add(name, ArgKind::String,
            [fn](Component& c, const Json& a) { (static_cast<T&>(c).*fn)(arg_string(a)); });
    }

private:
    void add(const char* name, ArgKind k, std::function<void(Component&, const Json&)> f) {
        if (methods_) methods_->push_back(MethodInfo{name, k, std::move(f)});
    }
    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>* methods_;
};

// Declares a field whose scene-file key is the member's own name.
#define RUBBLE_FIELD(d, member) (d).field(#member, &std::remove_reference_t<decltype(d)>::Type::member)
// Declares a callable method under its own name.
#define RUBBLE_METHOD(d, fn) (d).method(#fn, &std::remove_reference_t<decltype(d)>::Type::fn)

namespace detail {
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::describe(std::declval<Describe<T>&>()))>> : std::true_type {};

template <class T>
void fill_type(TypeInfo& t, const char* name) {
    fill_basic_type<T>(t, name);
    if constexpr (HasDescribe<T>::value) {
        Describe<T> d(t.fields, &t.methods);
        T::describe(d);
    }
}
}  // namespace detail

// Registers T under `name` (its scene-file type name). `Base` is a registered base type or void.
template <class T, class Base = void>
const TypeInfo& register_type(const char* name) {
    TypeInfo& t = make_type_(typeid(T));
    if (t.registered) return t;
    t.fields.clear();
    t.methods.clear();
    t.all_fields_ready_ = false;
    detail::fill_type<T>(t, name);
    if constexpr (!std::is_void_v<Base>) t.base = &type_of<Base>();
    t.registered = true;
    note_registered_(t);
    return t;
}

}  // namespace eng

// Registers a type under its own class name, so the scene-file name cannot drift from the class
// (use it where the class is named without a namespace).
#define RUBBLE_REGISTER(T) ::eng::register_type<T>(#T)
// The same for a type whose fields and methods extend a registered base type.
#define RUBBLE_REGISTER_DERIVED(T, Base) ::eng::register_type<T, Base>(#T)

// Template definitions of value_io.h that need the registry.
namespace eng {

namespace detail {
template <class S>
const std::vector<FieldInfo>& struct_fields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        Describe<S> d(f);
        S::describe(d);
        return f;
    }();
    return fields;
}
// Reads the fields present in `j` into `self`; unknown keys are errors.
void read_fields(const std::vector<const FieldInfo*>& fields, void* self, const Json& j, LoadContext& ctx,
                 const std::string& owner);
}  // namespace detail

template <class T>
    requires std::is_base_of_v<Component, T>
void read_value(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    Object* holder = nullptr;
    Component* c = read_component_ref(j, ctx, &holder);
    if (!holder) {
        v = nullptr;
        return;
    }
    T* t = c ? dynamic_cast<T*>(c) : nullptr;
    if (!t) t = holder->template get_component<T>();
    if (!t) ctx.fail("the referenced object has no " + type_of<T>().name + " component");
    v = Ref<T>(t);
}

template <class V, class Al>
void read_value(const nlohmann::json& j, std::vector<V, Al>& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    std::vector<V, Al> out;
    out.reserve(j.size());
    for (const auto& e : j) {
        V item{};
        read_value(e, item, ctx);
        out.push_back(std::move(item));
    }
    v = std::move(out);
}

template <class V, class Al>
nlohmann::json write_value(const std::vector<V, Al>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(write_value(e));
    return a;
}

template <class V, class Al>
void remap_value(std::vector<V, Al>& v, const Remap& r) {
    for (auto& e : v) remap_value(e, r);
}

template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
void read_value(const nlohmann::json& j, S& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object");
    std::vector<const FieldInfo*> fields;
    for (const auto& f : detail::struct_fields<S>()) fields.push_back(&f);
    detail::read_fields(fields, &v, j, ctx, "record");
}

template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
nlohmann::json write_value(const S& v) {
    nlohmann::json o = nlohmann::json::object();
    for (const auto& f : detail::struct_fields<S>()) o[f.name] = f.write(&v);
    return o;
}

template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
void remap_value(S& v, const Remap& r) {
    for (const auto& f : detail::struct_fields<S>()) f.remap(&v, r);
}

}  // namespace eng
