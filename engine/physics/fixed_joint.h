#pragma once
// A breakable weld between this object's body and another body or the world.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class Rigidbody;
struct JointBackend;

// Welds the relative pose the two bodies have when the joint enters the world (before the next
// step). Breaks when the force or torque the solver applied in a step exceeds its limit: the
// component is removed and OnJointBreak(breakForce) goes to the components of its object.
// Joints between the same two bodies (each block of a pair welding the other) are solved as one
// weld, and each feels an even share of its load, so a pair holds until every one of them broke.
class FixedJoint final : public Component {
public:
    FixedJoint();
    // Copies settings only (Instantiate), never the Bullet constraint.
    FixedJoint(const FixedJoint& other);
    ~FixedJoint() override;

    // Empty: welded to the world.
    const Ref<Rigidbody>& connected_body() const { return connected_; }
    void set_connected_body(const Ref<Rigidbody>& body);
    // N; +infinity (the default, also when absent from a file) never breaks.
    float break_force() const { return break_force_; }
    void set_break_force(float f);
    // N m; +infinity never breaks.
    float break_torque() const { return break_torque_; }
    void set_break_torque(float t);

    // This joint's share of the force (N) on its body and of the torque (N m) about the weld's
    // pivot that the solver applied in the last step.
    vec3 current_force() const;
    vec3 current_torque() const;
    // True once the joint broke (the component goes at the end of the frame).
    bool broken() const { return broken_; }

    // Joints broken since the process started (dumps, benchmarks).
    static int64_t broken_count();

    static void describe(Describe<FixedJoint>& d);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine use: the Bullet side, null while out of the world.
    JointBackend* backend_() const { return bt_.get(); }
    std::unique_ptr<JointBackend>& backend_slot_() { return bt_; }
    // Engine use: the world found the joint overloaded.
    void mark_broken_();

private:
    friend class PhysicsWorld;

    Ref<Rigidbody> connected_;
    float break_force_ = std::numeric_limits<float>::infinity();
    float break_torque_ = std::numeric_limits<float>::infinity();
    bool broken_ = false;
    std::unique_ptr<JointBackend> bt_;
};

}  // namespace eng
