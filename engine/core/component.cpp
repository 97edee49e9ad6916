/*
 * Forwards calls to the owning object, its scene or the type record, and runs OnEnable and
 * OnDisable in pairs as the enabled flag changes. The sequence and Invoke calls go through object_
 * without a null test, so they need an attached component.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace eng {

// The copy starts with no object and with awoken_, started_ and enable_called_ false, so it goes
// through a lifecycle of its own.
Component::Component(const Component& other)
    : Lifetime(other), type_(other.type_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::type_name() const { return type_->name; }
uint32_t Component::callbacks_() const { return type_->callbacks; }

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!object_ || !object_->scene().running() || !awoken_ || destroyed_) return;
    if (!object_->active_in_hierarchy()) return;
    if (e && !enable_called_) {
        // Set before the callback, so that a set_enabled call inside OnEnable sees the new state
        // and the pair stays matched.
        enable_called_ = true;
        OnEnable();
    } else if (!e && enable_called_) {
        enable_called_ = false;
        OnDisable();
    }
}

void Component::start_sequence(Seq s) { scene().start_sequence(this, std::move(s)); }
void Component::stop_sequences() { scene().stop_sequences(this); }
void Component::Invoke(const std::string& method, float delay) { scene().invoke(this, method, delay); }
void Component::CancelInvoke() { scene().cancel_invoke(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { scene().cancel_invoke(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return scene().is_invoking(this, method); }

}  // namespace eng
