/*
 * Calls, loads, saves and remaps the handlers bound to a control's events. A binding names its
 * component and method as text, and invoke looks both up through the type registry on every call,
 * so nothing found earlier is kept. Loading is strict and fails on a binding that cannot be
 * resolved, while invoke logs the problem and goes on to the next handler, because objects and
 * components can change while the game runs.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"

namespace eng {

// Handlers without a fixed argument receive JSON null here.
void UIEvent::invoke() const { invoke(nlohmann::json()); }

void UIEvent::invoke(const nlohmann::json& value) const {
    // Copy first: a handler may change this control's bindings (or remove it).
    const std::vector<UIBinding> list = bindings;
    for (const UIBinding& b : list) {
        Object* o = b.target.get();
        // The target is gone; its binding is passed over without a log line.
        if (!o) continue;
        Component* c = o->get_component(b.component);
        if (!c) {
            log_error(o->path() + " has no " + b.component + " for a control's handler");
            continue;
        }
        const MethodInfo* m = c->type_info().find_method(b.method);
        if (!m) {
            log_error(o->path() + ": " + b.component + " has no method " + b.method + " for a control's handler");
            continue;
        }
        try {
            // A fixed argument wins over the control's value.
            m->call(*c, b.argument ? *b.argument : value);
        } catch (const ArgError& e) {
            // A typed or bound value the handler cannot take: not called, and the game goes on.
            log_error(o->path() + ": " + b.component + "." + b.method + " not called: " + e.what());
        }
    }
}

// Replaces the bindings already in v. The code relies on ctx.fail not returning: o and c are used
// right after their checks.
void read_value(const nlohmann::json& j, UIEvent& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array of handlers");
    v.bindings.clear();
    for (const auto& e : j) {
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method"))
            ctx.fail("a handler has a target, a component and a method");
        UIBinding b;
        read_value(e["target"], b.target, ctx);
        read_value(e["component"], b.component, ctx);
        read_value(e["method"], b.method, ctx);
        // A null argument counts as none, so the control's value is passed.
        if (e.contains("argument") && !e["argument"].is_null())
            b.argument = std::make_shared<const nlohmann::json>(e["argument"]);
        // A misspelt key, such as "arguments", would otherwise be dropped silently.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument")
                ctx.fail("unknown key " + eng::quoted(it.key()) + " in a handler");
        Object* o = b.target.get();
        if (!o) ctx.fail("a handler needs a target object");
        Component* c = o->get_component(b.component);
        if (!c) ctx.fail("handler target " + o->name() + " has no " + b.component + " component");
        if (!c->type_info().find_method(b.method))
            ctx.fail("handler method " + b.component + "." + b.method + " does not exist");
        v.bindings.push_back(std::move(b));
    }
}

nlohmann::json write_value(const UIEvent& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const UIBinding& b : v.bindings) {
        nlohmann::json e;
        e["target"] = write_value(b.target);
        e["component"] = b.component;
        e["method"] = b.method;
        if (b.argument) e["argument"] = *b.argument;
        a.push_back(std::move(e));
    }
    return a;
}

// The target is the one object reference in a binding.
void remap_value(UIEvent& v, const Remap& r) {
    for (UIBinding& b : v.bindings) remap_value(b.target, r);
}

}  // namespace eng
