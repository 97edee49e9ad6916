/*
 * Holds a weld's settings and passes its enabling, disabling and changes of partner on to the
 * PhysicsWorld, which does the solving and decides when it breaks. The backend bt_ exists only
 * while the joint is in a world, so methods check it before they use it.
 */
#include "engine/physics/fixed_joint.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/object.h"
#include "engine/physics/backends.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
int64_t g_broken = 0;

// Infinity passes, as it means unbreakable; -5 or NaN is logged and refused, and the setter then
// leaves the old limit alone.
bool valid_limit(const FixedJoint& j, const char* key, float v) {
    if (!std::isnan(v) && v >= 0) return true;
    log_warning((j.object() ? j.object()->path() + ": " : std::string()) + "FixedJoint " + key +
                " must be a number of 0 or more, got " + std::to_string(v) + "; the old value is kept");
    return false;
}
}  // namespace

FixedJoint::FixedJoint() = default;

// The broken flag isn't copied either, so a copy of a broken joint starts whole.
FixedJoint::FixedJoint(const FixedJoint& other)
    : Component(other),
      connected_(other.connected_),
      break_force_(other.break_force_),
      break_torque_(other.break_torque_) {}

FixedJoint::~FixedJoint() {
    if (bt_ && bt_->world) bt_->world->joint_disabled(*this);
}

int64_t FixedJoint::broken_count() { return g_broken; }

void FixedJoint::describe(Describe<FixedJoint>& d) {
    d.property("connectedBody", &FixedJoint::connected_body, &FixedJoint::set_connected_body);
    d.property("breakForce", &FixedJoint::break_force, &FixedJoint::set_break_force);
    d.property("breakTorque", &FixedJoint::break_torque, &FixedJoint::set_break_torque);
}

void FixedJoint::set_connected_body(const Ref<Rigidbody>& body) {
    connected_ = body;
    if (bt_) bt_->world->joint_changed(*this);
}

void FixedJoint::set_break_force(float f) {
    if (valid_limit(*this, "breakForce", f)) break_force_ = f;
}

void FixedJoint::set_break_torque(float t) {
    if (valid_limit(*this, "breakTorque", t)) break_torque_ = t;
}

vec3 FixedJoint::current_force() const {
    return bt_ && bt_->weld ? to_glm(bt_->last_force) : vec3(0);
}

vec3 FixedJoint::current_torque() const {
    return bt_ && bt_->weld ? to_glm(bt_->last_torque) : vec3(0);
}

void FixedJoint::OnEnable() {
    // A broken joint still exists until the end of the frame; enabling it again must not weld it
    // anew.
    if (!broken_) PhysicsWorld::of(scene()).joint_enabled(*this);
}

void FixedJoint::OnDisable() {
    if (bt_) bt_->world->joint_disabled(*this);
}

void FixedJoint::OnDestroy() {
    if (bt_) bt_->world->joint_disabled(*this);
}

// Only records the break. Each call adds one to the process-wide count, so it belongs once to each
// break.
void FixedJoint::mark_broken_() {
    broken_ = true;
    ++g_broken;
}

}  // namespace eng
