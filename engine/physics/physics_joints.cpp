// Fixed joints: welds built once both bodies are in the world, and broken by what the solver felt.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/physics/world_tuning.h"

namespace eng {

void PhysicsWorld::joint_enabled(FixedJoint& j) {
    auto& slot = j.backend_slot_();
    if (slot) return;
    slot = std::make_unique<JointBackend>();
    slot->world = this;
    slot->component = &j;
    impl_->queue(j);
}

void PhysicsWorld::joint_disabled(FixedJoint& j) {
    auto& slot = j.backend_slot_();
    if (!slot) return;
    impl_->drop_constraint(*slot);
    slot.reset();
}

void PhysicsWorld::joint_changed(FixedJoint& j) { impl_->queue(j); }

void PhysicsWorld::Impl::drop_constraint(JointBackend& j) {
    if (j.constraint) {
        // What the weld held may now fall.
        if (j.a) j.a->body->activate(true);
        if (j.b) j.b->body->activate(true);
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        swap_remove(joints, &j, j.slot);
    }
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::build_joint(FixedJoint& fj) {
    JointBackend& j = *fj.backend_();
    j.dirty = false;
    drop_constraint(j);
    if (fj.broken()) return;
    Rigidbody* own = fj.object()->get_component<Rigidbody>();
    const Ref<Rigidbody>& other = fj.connected_body();
    if (other.raw() && !other) {
        // The body it was welded to is gone: so is the weld.
        scene.destroy(&fj);
        return;
    }
    BodyBackend* a = own ? own->backend_() : nullptr;
    BodyBackend* b = other ? other->backend_() : nullptr;
    if (!own) {
        log_warning(fj.object()->path() + ": FixedJoint needs a Rigidbody on its object");
        return;
    }
    if (!a || !a->in_world || (other && (!b || !b->in_world)) || a == b) {
        dormant_joints.emplace_back(&fj);
        return;
    }
    // The pivot is the joint body's centre of mass, so the torque Bullet reports for that body is
    // the joint's own torque, free of the lever arm of the force.
    const btTransform frame_a = btTransform::getIdentity();
    const btTransform& pose_a = a->body->getWorldTransform();
    const btTransform frame_b = b ? b->body->getWorldTransform().inverse() * pose_a : pose_a;
    auto c = std::make_unique<btFixedConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                 frame_a, frame_b);
    for (int axis = 0; axis < 6; ++axis) {
        c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
        c->setParam(BT_CONSTRAINT_STOP_CFM, kJointCfm, axis);
    }
    j.feedback = btJointFeedback{};
    c->setJointFeedback(&j.feedback);
    c->setUserConstraintType(kEngineJointType);
    c->setUserConstraintPtr(&j);
    c->enableFeedback(true);
    // Welded bodies keep colliding: contacts carry a wall's weight down to the ground, and the
    // joints only have to hold against pulling, shearing and twisting.
    world.addConstraint(c.get(), false);
    j.constraint = std::move(c);
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    j.slot = joints.size();
    joints.push_back(&j);
    a->body->activate(true);
}

void PhysicsWorld::Impl::check_joints() {
    // Only joints the solver worked on this step can have felt anything.
    for (btTypedConstraint* c : solver.solved.constraints) {
        JointBackend* jb = engine_joint(c);
        if (!jb || jb->constraint.get() != c) continue;
        JointBackend& j = *jb;
        btJointFeedback& fb = j.feedback;
        j.last_force = fb.m_appliedForceBodyA;
        j.last_torque = fb.m_appliedTorqueBodyA;
        fb = btJointFeedback{};
        FixedJoint& fj = *j.component;
        const float force = j.last_force.length();
        const float torque = j.last_torque.length();
        if (force > fj.break_force() || torque > fj.break_torque()) {
            drop_constraint(j);
            fj.mark_broken_();
            breaks.push_back(JointBreak{Ref<Object>(fj.object()), fj.break_force()});
            scene.destroy(&fj);
        }
    }
}

}  // namespace eng
