#pragma once
// Handler bindings of UI controls: object, component and method by name, with an optional fixed argument.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"

namespace eng {

class Object;
class LoadContext;
struct Remap;
template <class T>
class Describe;

// One handler: target.component.method(argument). No argument means "the control's value".
struct UIBinding {
    Ref<Object> target;
    std::string component;
    std::string method;
    std::shared_ptr<const nlohmann::json> argument;  // shared by copies, never changed
};

// The handlers of one control event, called in order.
class UIEvent {
public:
    std::vector<UIBinding> bindings;
    // Calls every bound handler; `value` is passed unless the binding has a fixed argument.
    void invoke(const nlohmann::json& value) const;
    // Same, for a control without a value (a button).
    void invoke() const;
    bool empty() const { return bindings.empty(); }
};

// Scene files: [{"target": {"id": 5}, "component": "Jost", "method": "FixJost", "argument": true}].
// The method must exist on that component when the file loads; otherwise it is a load error.
void read_value(const nlohmann::json& j, UIEvent& v, LoadContext& ctx);
nlohmann::json write_value(const UIEvent& v);
void remap_value(UIEvent& v, const Remap& r);

}  // namespace eng
