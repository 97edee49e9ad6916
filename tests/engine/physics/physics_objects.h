#pragma once
// Objects the physics tests build again and again, and a component that logs what it is told.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace test {

// Logs every contact, trigger and joint-break message it receives.
class PhysicsLog final : public eng::Component {
public:
    struct Entry {
        std::string what;  // "enter", "stay", "exit", "trigger enter", ..., "break"
        eng::Collider* other = nullptr;
        eng::Collision collision;
        float break_force = 0;
        int64_t step = 0;
    };
    std::vector<Entry> entries;

    void OnCollisionEnter(const eng::Collision& c) override { add("enter", c); }
    void OnCollisionStay(const eng::Collision& c) override { add("stay", c); }
    void OnCollisionExit(const eng::Collision& c) override { add("exit", c); }
    void OnTriggerEnter(eng::Collider& o) override { add_trigger("trigger enter", o); }
    void OnTriggerStay(eng::Collider& o) override { add_trigger("trigger stay", o); }
    void OnTriggerExit(eng::Collider& o) override { add_trigger("trigger exit", o); }
    void OnJointBreak(float f) override {
        Entry e;
        e.what = "break";
        e.break_force = f;
        e.step = step_now();
        entries.push_back(e);
    }

    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }
    const Entry* first(const std::string& what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

private:
    static int64_t step_now();
    void add(const char* what, const eng::Collision& c) {
        Entry e;
        e.what = what;
        e.other = c.collider;
        e.collision = c;
        e.step = step_now();
        entries.push_back(e);
    }
    void add_trigger(const char* what, eng::Collider& o) {
        Entry e;
        e.what = what;
        e.other = &o;
        e.step = step_now();
        entries.push_back(e);
    }
};

// A box of `size` at `position`; with a body of `mass` unless mass is 0 (static).
eng::Object* make_box(eng::Scene& s, const eng::vec3& position, const eng::vec3& size, float mass,
                      const std::string& name = "Box");
// A sphere of `radius`; with a body of `mass` unless mass is 0.
eng::Object* make_sphere(eng::Scene& s, const eng::vec3& position, float radius, float mass,
                         const std::string& name = "Ball");
// A static 40 x 1 x 40 floor whose top face is at y = 0.
eng::Object* make_ground(eng::Scene& s);

}  // namespace test
