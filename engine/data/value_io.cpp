/*
 * Converts field values between JSON and C++, and turns call arguments into the types that methods
 * take. The readers check the kind of JSON they get and report through LoadContext::fail, which
 * throws with the current place; place_text() renders that place from the stack. The writers build
 * JSON for the same types, and remap_value replaces object references. The arg_ functions are more
 * lenient than the readers: they accept null and numbers in text, and throw ArgError.
 */
#include "engine/data/value_io.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace eng {

using nlohmann::json;

// With House, Wall, component Destructer and field hp on the stack, the result is "object
// /House/Wall, component Destructer, field hp".
std::string LoadContext::place_text() const {
    std::string s;
    for (size_t i = 0; i < place.size(); ++i) {
        const Place& p = place[i];
        // An object inside another: the inner path already names the outer one.
        if (p.object && i + 1 < place.size() && place[i + 1].object) continue;
        const std::string text = p.object ? "object " + (p.under ? p.under->path() : std::string()) + p.text : p.text;
        s += (s.empty() ? "" : ", ") + text;
    }
    return s;
}

static double finite_double(const json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    const double d = j.get<double>();
    if (!std::isfinite(d)) ctx.fail("expected a finite number");
    return d;
}

// Checked after the cast: 1e39 is a finite double but an infinite float.
static float number(const json& j, LoadContext& ctx) {
    const double d = finite_double(j, ctx);
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) ctx.fail("expected a number from -3.4e38 to 3.4e38, got " + j.dump());
    return f;
}

void read_value(const json& j, bool& v, LoadContext& ctx) {
    // Whole numbers count too, 0 as false and 2 as true, but 1.0 is held as a floating-point
    // number and fails.
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int>() != 0;
    else ctx.fail("expected true or false");
}

void read_value(const json& j, int& v, LoadContext& ctx) {
    // Goes by how the JSON is written: 3 passes, 3.0 does not.
    if (!j.is_number_integer()) ctx.fail("expected a whole number");
    v = j.get<int>();
}

void read_value(const json& j, float& v, LoadContext& ctx) { v = number(j, ctx); }
void read_value(const json& j, double& v, LoadContext& ctx) { v = finite_double(j, ctx); }

void read_value(const json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    v = j.get<std::string>();
}

template <int N, class V>
static void read_floats(const json& j, V& v, LoadContext& ctx) {
    // The size must match exactly, so the indexing below stays in range; a bad element fails after
    // earlier ones are already stored in `v`.
    if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) v[i] = number(j[static_cast<size_t>(i)], ctx);
}

void read_value(const json& j, vec2& v, LoadContext& ctx) { read_floats<2>(j, v, ctx); }
void read_value(const json& j, vec3& v, LoadContext& ctx) { read_floats<3>(j, v, ctx); }
void read_value(const json& j, vec4& v, LoadContext& ctx) { read_floats<4>(j, v, ctx); }

void read_value(const json& j, quat& v, LoadContext& ctx) {
    // Three numbers are Euler degrees; four are x, y, z, w.
    if (j.is_array() && j.size() == 3) {
        vec3 e;
        read_floats<3>(j, e, ctx);
        v = euler(e);
        if (!finite(v)) ctx.fail("Euler angles " + j.dump() + " make no rotation");
        return;
    }
    vec4 q;
    read_floats<4>(j, q, ctx);
    // The length in double: squares of large floats overflow, and a zero length has no direction.
    const glm::dvec4 d(q);
    const double len = glm::length(d);
    if (!(len > 0)) ctx.fail("a rotation needs a non-zero length, got " + j.dump());
    // Any non-zero length is accepted and scaled to 1: [0, 0, 0, 2] becomes [0, 0, 0, 1]. The quat
    // constructor takes w first, unlike the x, y, z, w order of the file.
    const vec4 n(d / len);
    v = quat(n.w, n.x, n.y, n.z);
}

void read_value(const json& j, Ref<Object>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    // With both keys present, "id" wins.
    if (j.is_object() && j.contains("id")) {
        v = ctx.object_by_id(j["id"]);
        return;
    }
    if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string()) ctx.fail("a template reference names a file");
        v = ctx.template_root(j["template"].get<std::string>());
        return;
    }
    ctx.fail("expected null, " + ctx.reference_form() + R"( or {"template": "path"})");
}

// Null JSON leaves `*holder` null, while a reference without "component" sets it and still returns
// null. The Ref<T> reader relies on this to tell no reference from one where it must look for the
// T itself.
Component* read_component_ref(const json& j, LoadContext& ctx, Object** holder) {
    *holder = nullptr;
    if (j.is_null()) return nullptr;
    Object* o = nullptr;
    if (j.is_object() && j.contains("id")) o = ctx.object_by_id(j["id"]);
    else if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string()) ctx.fail("a template reference names a file");
        o = ctx.template_root(j["template"].get<std::string>());
    } else ctx.fail("expected null, " + ctx.reference_form() + R"( or {"template": "path"})");
    *holder = o;
    if (j.contains("component")) {
        if (!j["component"].is_string()) ctx.fail("\"component\" names a type");
        Component* c = o->get_component(j["component"].get<std::string>());
        if (!c) ctx.fail("the referenced object has no " + j["component"].get<std::string>() + " component");
        return c;
    }
    return nullptr;
}

json write_value(bool v) { return v; }
json write_value(int v) { return v; }
// JSON has no NaN or infinity, so both become null.
json write_value(float v) { return std::isfinite(v) ? json(v) : json(nullptr); }
json write_value(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }
json write_value(const std::string& v) { return v; }
json write_value(const vec2& v) { return json::array({v.x, v.y}); }
json write_value(const vec3& v) { return json::array({v.x, v.y, v.z}); }
json write_value(const vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
json write_value(const quat& v) { return json::array({v.x, v.y, v.z, v.w}); }

json write_value(const Ref<Object>& v) {
    const Object* o = v.get();
    if (!o) return nullptr;
    // Written as a path or a name, not in the {"id": N} form, so read_value does not take it back.
    return o->scene().running() ? json(o->path()) : json("template " + o->name());
}

json write_component_ref(const Component* c) {
    if (!c) return nullptr;
    // Gives text such as "/House/Wall:Destructer" in a running scene. The get<std::string>() needs
    // an object, since a null one is written as null.
    return write_value(Ref<Object>(c->object())).get<std::string>() + ":" + c->type_name();
}

void remap_value(Ref<Object>& v, const Remap& r) {
    // Unset references are skipped, so the remap is not asked about them.
    if (v.raw()) v = Ref<Object>(r.object(v.get()));
}

namespace {

// How a refused argument looks in the message: words quoted, values as written.
std::string arg_shown(const json& a) { return a.dump(-1, ' ', false, json::error_handler_t::replace); }

// A number typed or written as text ("12", " 2.5 "); the whole text must be the number.
double arg_number_in_text(const json& a) {
    const std::string& t = a.get_ref<const std::string&>();
    const size_t first = t.find_first_not_of(" \t");
    const size_t last = t.find_last_not_of(" \t");
    // from_chars does not skip leading blanks, so they are cut off first: for " 2.5 " the range
    // runs from index 1 up to 4. Blank text gives an empty range, which is refused below.
    const char* begin = t.data() + (first == std::string::npos ? t.size() : first);
    const char* end = t.data() + (last == std::string::npos ? t.size() : last + 1);
    double d = 0;
    const auto [stop, ec] = std::from_chars(begin, end, d);
    if (ec == std::errc::result_out_of_range) throw ArgError(arg_shown(a) + " is out of range");
    // "12abc" stops before the a, and from_chars takes no leading plus as in "+5", so both are
    // refused.
    if (ec != std::errc() || stop != end || begin == end) throw ArgError(arg_shown(a) + " is not a number");
    return d;
}

// A finite number from a number, a boolean or a text; anything else is refused.
double arg_finite_number(const json& a) {
    double d = 0;
    if (a.is_number()) d = a.get<double>();
    else if (a.is_boolean()) d = a.get<bool>() ? 1 : 0;
    else if (a.is_string()) d = arg_number_in_text(a);
    else throw ArgError("expected a number, got " + arg_shown(a));
    // from_chars also accepts "inf" and "nan", which are stopped here.
    if (!std::isfinite(d)) throw ArgError(arg_shown(a) + " is not a finite number");
    return d;
}

}  // namespace

bool arg_bool(const json& a) {
    if (a.is_null()) return false;
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_string()) {
        const std::string& t = a.get_ref<const std::string&>();
        // Only these exact texts count: " true" and "2" are refused, though the number 2 is true.
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
        throw ArgError("expected true or false, got " + arg_shown(a));
    }
    if (a.is_number()) return arg_finite_number(a) != 0;
    throw ArgError("expected true or false, got " + arg_shown(a));
}

int arg_int(const json& a) {
    if (a.is_null()) return 0;
    // Fractions are cut, as a slider's value reaches a whole-number handler.
    const double d = std::trunc(arg_finite_number(a));
    // 2.9 has become 2 and -2.9 has become -2. The range is compared in double, which holds both
    // int limits exactly, because casting an out-of-range double to int is undefined.
    if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
        d > static_cast<double>(std::numeric_limits<int>::max()))
        throw ArgError(arg_shown(a) + " is out of range for a whole number");
    return static_cast<int>(d);
}

float arg_float(const json& a) {
    if (a.is_null()) return 0.f;
    const double d = arg_finite_number(a);
    // Compared before the cast: 1e39 fits a double but no float.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ArgError(arg_shown(a) + " is out of range");
    return static_cast<float>(d);
}

// No kind of value is refused: 12 gives "12", true gives "true", and arrays or objects give their
// compact JSON.
std::string arg_string(const json& a) {
    if (a.is_string()) return a.get<std::string>();
    if (a.is_null()) return {};
    return arg_shown(a);
}

}  // namespace eng
