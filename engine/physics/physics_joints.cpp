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
    if (WeldBackend* w = j.weld) {
        // What the weld held may now fall.
        if (j.a) j.a->body->activate(true);
        if (j.b) j.b->body->activate(true);
        std::erase(w->joints, &j);
        j.weld = nullptr;
        swap_remove(joints, &j, j.slot);
        if (w->joints.empty()) remove_weld(*w);
        else fit_weld(*w);
    }
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
}

WeldBackend& PhysicsWorld::Impl::weld_for(BodyBackend& a, BodyBackend* b) {
    for (JointBackend* o : a.joints) {
        WeldBackend* w = o->weld;
        if (w && ((w->a == &a && w->b == b) || (b && w->a == b && w->b == &a))) return *w;
    }
    auto w = std::make_unique<WeldBackend>();
    const btTransform& pose_a = a.body->getWorldTransform();
    w->a = &a;
    w->b = b;
    w->relative = b ? b->body->getWorldTransform().inverse() * pose_a : pose_a;
    w->constraint = std::make_unique<btFixedConstraint>(*a.body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                        btTransform::getIdentity(), w->relative);
    for (int axis = 0; axis < 6; ++axis) w->constraint->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
    w->constraint->setJointFeedback(&w->feedback);
    w->constraint->setUserConstraintType(kEngineJointType);
    w->constraint->setUserConstraintPtr(w.get());
    w->constraint->enableFeedback(true);
    // Welded bodies keep colliding: contacts carry a wall's weight down to the ground, and the
    // joints only have to hold against pulling, shearing and twisting.
    world.addConstraint(w->constraint.get(), false);
    w->slot = welds.size();
    welds.push_back(std::move(w));
    return *welds.back();
}

// Places the pivot and sets the softness for the joints the weld now carries. One joint pivots at
// its own body's centre of mass, so the torque it feels is its own, free of the lever arm of the
// force; several pivot halfway between the two bodies, where the touching faces meet.
void PhysicsWorld::Impl::fit_weld(WeldBackend& w) {
    const size_t n = w.joints.size();
    btVector3 pivot(0, 0, 0);  // in a's frame
    if (w.b && n > 1) pivot = w.relative.inverse().getOrigin() * btScalar(0.5);
    else if (w.b && w.joints.front()->a == w.b) pivot = w.relative.inverse().getOrigin();
    const btTransform frame_a(btQuaternion::getIdentity(), pivot);
    w.constraint->setFrames(frame_a, w.relative * frame_a);
    // Bullet solves n equal soft rows to the stiffness of one row with a CFM n times smaller.
    const btScalar cfm = kJointCfm / static_cast<btScalar>(n);
    for (int axis = 0; axis < 6; ++axis) w.constraint->setParam(BT_CONSTRAINT_STOP_CFM, cfm, axis);
}

void PhysicsWorld::Impl::remove_weld(WeldBackend& w) {
    world.removeConstraint(w.constraint.get());
    const size_t i = w.slot;
    if (i != welds.size() - 1) {
        welds[i] = std::move(welds.back());
        welds[i]->slot = i;
    }
    welds.pop_back();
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
    WeldBackend& w = weld_for(*a, b);
    w.joints.push_back(&j);
    fit_weld(w);
    j.weld = &w;
    j.last_force = j.last_torque = btVector3(0, 0, 0);
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    j.slot = joints.size();
    joints.push_back(&j);
    a->body->activate(true);
}

void PhysicsWorld::Impl::check_joints() {
    // Only welds the solver worked on this step can have felt anything.
    for (btTypedConstraint* c : solver.solved.constraints) {
        WeldBackend* w = engine_weld(c);
        if (!w || w->constraint.get() != c) continue;
        btJointFeedback& fb = w->feedback;
        // Bullet reports the torque on a about its centre of mass; the joints feel it about the pivot.
        const btVector3 arm = w->a->body->getWorldTransform().getBasis() * w->constraint->getFrameOffsetA().getOrigin();
        const btVector3 force = fb.m_appliedForceBodyA;
        const btVector3 torque = fb.m_appliedTorqueBodyA - arm.cross(force);
        fb = btJointFeedback{};
        // The joints share the load evenly, each pushing its own body.
        const btScalar share = btScalar(1) / static_cast<btScalar>(w->joints.size());
        for (JointBackend* j : w->joints) {
            const btScalar sign = j->a == w->a ? share : -share;
            j->last_force = force * sign;
            j->last_torque = torque * sign;
            const FixedJoint& fj = *j->component;
            if (j->last_force.length() > fj.break_force() || j->last_torque.length() > fj.break_torque())
                overloaded.push_back(j);
        }
    }
    // Broken after the loop: a weld left with one joint moves its pivot.
    for (JointBackend* j : overloaded) {
        FixedJoint& fj = *j->component;
        drop_constraint(*j);
        fj.mark_broken_();
        breaks.push_back(JointBreak{Ref<Object>(fj.object()), fj.break_force()});
        scene.destroy(&fj);
    }
    overloaded.clear();
}

}  // namespace eng
