#pragma once
// Reading, writing and remapping reflected field values (scene files, dumps, template copies).
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace eng {

class Object;
class Component;
template <class T>
class Describe;
struct FieldInfo;
struct MethodInfo;

// A load error: names the file and the place (object, component, field).
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What field reading needs from the file being loaded: references by id, templates by path.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Object with this id in the current file; throws LoadError when there is none.
    virtual Object* object_by_id(const nlohmann::json& id) = 0;
    // Root of the template file at this asset path (loaded once per run); throws LoadError.
    virtual Object* template_root(const std::string& path) = 0;
    // Throws a LoadError naming the file and the current place.
    [[noreturn]] virtual void fail(const std::string& what) = 0;
    // How an object reference looks here, for messages: {"id": N} in files.
    virtual std::string reference_form() const { return R"({"id": N})"; }

    // One step of the place. An object's path is only spelled out when an error is built, so a
    // deep tree costs nothing per level until something fails.
    struct Place {
        std::string text;              // "component Destructer", or the object path's last part
        const Object* under = nullptr;  // for objects: the parent, whose path comes before `text`
        bool object = false;
    };
    // The place being read, innermost last (object /House/Wall, component Destructer, field hp).
    std::vector<Place> place;
    std::string place_text() const;
};

// Keeps a place on the context's stack for its scope.
class PlaceScope {
public:
    PlaceScope(LoadContext& ctx, std::string what) : ctx_(ctx) { ctx_.place.push_back({std::move(what)}); }
    // An object: its path is the parent's (none at the top) followed by `last` ("/Wall").
    PlaceScope(LoadContext& ctx, const Object* under, std::string last) : ctx_(ctx) {
        ctx_.place.push_back({std::move(last), under, true});
    }
    ~PlaceScope() { ctx_.place.pop_back(); }
    PlaceScope(const PlaceScope&) = delete;
    PlaceScope& operator=(const PlaceScope&) = delete;
private:
    LoadContext& ctx_;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, class = void>
struct IsDescribed : std::false_type {};
template <class T>
struct IsDescribed<T, std::void_t<decltype(T::describe(std::declval<Describe<T>&>()))>> : std::true_type {};
}  // namespace detail

// Plain values.
void read_value(const nlohmann::json& j, bool& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, int& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, float& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, double& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, std::string& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, vec2& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, vec3& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, vec4& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, quat& v, LoadContext& ctx);
void read_value(const nlohmann::json& j, Ref<Object>& v, LoadContext& ctx);
nlohmann::json write_value(bool v);
nlohmann::json write_value(int v);
nlohmann::json write_value(float v);
nlohmann::json write_value(double v);
nlohmann::json write_value(const std::string& v);
nlohmann::json write_value(const vec2& v);
nlohmann::json write_value(const vec3& v);
nlohmann::json write_value(const vec4& v);
nlohmann::json write_value(const quat& v);
nlohmann::json write_value(const Ref<Object>& v);
void remap_value(Ref<Object>& v, const Remap& r);

// Reads a component reference: {"id": N} names an object of the file; its first T is taken.
Component* read_component_ref(const nlohmann::json& j, LoadContext& ctx, Object** holder);
nlohmann::json write_component_ref(const Component* c);

// Scoped enums as integers.
template <class E>
    requires std::is_enum_v<E>
void read_value(const nlohmann::json& j, E& v, LoadContext& ctx) {
    int i = 0;
    read_value(j, i, ctx);
    v = static_cast<E>(i);
}
template <class E>
    requires std::is_enum_v<E>
nlohmann::json write_value(E v) {
    return static_cast<int>(v);
}
template <class E>
    requires std::is_enum_v<E>
void remap_value(E&, const Remap&) {}

// References to components.
template <class T>
    requires std::is_base_of_v<Component, T>
void read_value(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx);
template <class T>
    requires std::is_base_of_v<Component, T>
nlohmann::json write_value(const Ref<T>& v) {
    return write_component_ref(v.get());
}
template <class T>
    requires std::is_base_of_v<Component, T>
void remap_value(Ref<T>& v, const Remap& r) {
    if (v.raw()) v = Ref<T>(static_cast<T*>(r.component(v.get())));
}

// Plain values need no remapping.
template <class V>
    requires(std::is_arithmetic_v<V> || std::is_same_v<V, std::string> || std::is_same_v<V, vec2> ||
             std::is_same_v<V, vec3> || std::is_same_v<V, vec4> || std::is_same_v<V, quat>)
void remap_value(V&, const Remap&) {}

// Shared assets (meshes, materials, sounds...) are shared by copies as they are.
template <class A>
void remap_value(std::shared_ptr<A>&, const Remap&) {}

// Arrays.
template <class V, class Al>
void read_value(const nlohmann::json& j, std::vector<V, Al>& v, LoadContext& ctx);
template <class V, class Al>
nlohmann::json write_value(const std::vector<V, Al>& v);
template <class V, class Al>
void remap_value(std::vector<V, Al>& v, const Remap& r);
// Arrays of flags hold no references (and their elements are not addressable).
inline void remap_value(std::vector<bool>&, const Remap&) {}

// Records with their own static describe() (nested structs such as fragment-set records).
template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
void read_value(const nlohmann::json& j, S& v, LoadContext& ctx);
template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
nlohmann::json write_value(const S& v);
template <class S>
    requires detail::IsDescribed<S>::value && (!std::is_base_of_v<Component, S>)
void remap_value(S& v, const Remap& r);

// Arguments of callable methods. No argument (null) is false, 0 or ""; anything that is not of
// the method's kind (a word for a number, NaN, a number outside the type's range) throws ArgError
// saying why, before the method is called.
class ArgError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
bool arg_bool(const nlohmann::json& a);
int arg_int(const nlohmann::json& a);
float arg_float(const nlohmann::json& a);
std::string arg_string(const nlohmann::json& a);

}  // namespace eng
