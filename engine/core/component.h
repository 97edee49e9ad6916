#pragma once
// Base of every component: lifecycle callbacks, timed sequences, calls scheduled by name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {

class Object;
class Scene;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

// Which callbacks a type overrides, so the frame loop skips the rest.
enum Callback : uint32_t {
    kFixedUpdate = 1u << 0,
    kUpdate = 1u << 1,
    kLateUpdate = 1u << 2,
    kCollisionEnter = 1u << 3,
    kCollisionStay = 1u << 4,
    kCollisionExit = 1u << 5,
    kTriggerEnter = 1u << 6,
    kTriggerStay = 1u << 7,
    kTriggerExit = 1u << 8,
    kQuit = 1u << 9,
    kCollision = kCollisionEnter | kCollisionStay | kCollisionExit,
    kTrigger = kTriggerEnter | kTriggerStay | kTriggerExit,
};

// Owned by its Object. Copies (for Instantiate) take the game fields, never the engine state.
class Component : public Lifetime {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* object() const { return object_; }
    Transform& transform() const;
    Scene& scene() const;
    // The type record (fields, methods); named so that no game field can hide it.
    const TypeInfo& type_info() const { return *type_; }
    const std::string& type_name() const;

    bool enabled() const { return enabled_; }
    // Runs OnEnable or OnDisable at once when the effective state changes.
    void set_enabled(bool e);
    bool is_active_and_enabled() const;
    bool started() const { return started_; }

    template <class T>
    T* get_component() const;

    // Starts a timed sequence owned by this component's object; it runs to its first wait now.
    void start_sequence(Seq s);
    // Ends every sequence this component started.
    void stop_sequences();
    // Calls the registered method `method` after `delay` game seconds (dropped if this is gone).
    void Invoke(const std::string& method, float delay);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Callbacks, named as the game speaks of them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnJointBreak(float /*breakForce*/) {}

    // Engine use: set once when the component is made.
    void set_type_(const TypeInfo* t) { type_ = t; }
    uint32_t callbacks_() const;

private:
    friend class Object;
    friend class Scene;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    size_t behaviour_slot_ = SIZE_MAX;
};

}  // namespace eng
