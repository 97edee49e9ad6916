// Rigid bodies: their Bullet objects, shapes built from their colliders, mass and damping.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/physics/world_tuning.h"

namespace eng {

namespace {

// Damping factor per Bullet's rule v *= (1 - d)^dt that matches v *= 1 / (1 + drag * dt) per step.
float damping_for(float drag, float dt) {
    // The negated comparisons also send NaN to zero damping. For drag 1 and dt 0.02 the result is
    // 1 - 1.02^-50, about 0.63, and (1 - 0.63)^0.02 gives back 1 / 1.02 for the step.
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

bool inside_box(const btVector3& p, const btVector3& lo, const btVector3& hi) {
    return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
           p.z() <= hi.z();
}

// Moving bodies already in the world that `body` would sit deep inside, counted up to `limit`.
int deep_overlaps(btBroadphaseInterface& broadphase, const btRigidBody& body, int limit) {
    struct Count final : btBroadphaseAabbCallback {
        btVector3 lo, hi, centre;
        int n = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (other->isStaticOrKinematicObject()) return true;
            // Each centre must lie in the other's bounds, so neighbours that merely touch or
            // overlap a little do not count. Two unit cubes whose centres are 0.4 apart count; at
            // 0.8 they do not.
            if (inside_box(other->getWorldTransform().getOrigin(), lo, hi) &&
                inside_box(centre, proxy->m_aabbMin, proxy->m_aabbMax))
                ++n;
            return true;
        }
    } count;
    body.getCollisionShape()->getAabb(body.getWorldTransform(), count.lo, count.hi);
    count.centre = body.getWorldTransform().getOrigin();
    broadphase.aabbTest(count.lo, count.hi, count);
    // The limit only caps the result; the callback has counted every match by then.
    return std::min(count.n, limit);
}

bool is_small_hull(const btCollisionShape& shape) {
    if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return false;
    btVector3 lo, hi;
    // Measured without the body's rotation, so the answer does not change as the piece tumbles.
    // The longest side decides: a long thin splinter is not small.
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    return e[e.maxAxis()] < kSmallHull;
}

}  // namespace

// Creates the Bullet body without a shape and outside the world, then queues it. The shape, the
// inertia and the entry into the world come from rebuild_body().
void PhysicsWorld::body_enabled(Rigidbody& r) {
    auto& slot = r.backend_slot_();
    if (slot) return;
    slot = std::make_unique<BodyBackend>();
    BodyBackend& b = *slot;
    b.world = this;
    b.component = &r;
    b.motion.owner = &b;
    b.motion.initial = world_pose(r.transform());
    // Bullet keeps raw pointers to b.motion and, below, to b.record, so the backend must stay at
    // one address for as long as the body lives. Inertia is zero until apply_settings() has a
    // shape to compute it from.
    btRigidBody::btRigidBodyConstructionInfo ci(r.mass(), &b.motion, nullptr, btVector3(0, 0, 0));
    ci.m_friction = kFriction;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b.record);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.body->setLinearVelocity(to_bt(r.velocity_));
    b.body->setAngularVelocity(to_bt(r.angular_velocity_));
    b.record.body = &r;
    b.record.body_backend = &b;
    b.record.dynamic = !r.is_kinematic();
    impl_->queue(r);
    // Colliders below that had no nearer body now belong to this one.
    for (Collider* c : r.object()->get_components_in_children<Collider>())
        if (c->backend_()) impl_->queue(*c);
}

// Takes the body apart in a fixed order: joints, world, work lists, colliders, and the backend
// last, because every step before that still reads it.
void PhysicsWorld::body_disabled(Rigidbody& r) {
    auto& slot = r.backend_slot_();
    if (!slot) return;
    Impl& m = *impl_;
    BodyBackend& b = *slot;
    // Constraints first: Bullet must never hold a joint to a body it no longer has.
    for (JointBackend* j : std::vector<JointBackend*>(b.joints)) {
        // The loop runs over a copy of the joint list, so that list may change while constraints
        // are dropped. The joint components are queued to be looked at again without this body.
        m.drop_constraint(*j);
        if (j->component) m.queue(*j->component);
    }
    m.remove_body_from_world(b);
    // These lists hold raw pointers to the backend, which is freed at the end; an entry left
    // behind would dangle.
    std::erase(m.forced, &b);
    std::erase(m.targeted, &b);
    std::erase(m.poisoned, &b);
    std::erase(m.moved_with_triggers, &b);
    // Its colliders become static, or join a body further up.
    for (Collider* c : b.colliders)
        if (ColliderBackend* cb = c->backend_()) {
            // Cleared directly and not through detach_from_owner(), which would erase from the
            // list this loop is walking and queue the body being taken down.
            cb->owner = nullptr;
            m.queue(*c);
        }
    for (Collider* c : b.triggers)
        if (ColliderBackend* cb = c->backend_()) {
            cb->owner = nullptr;
            m.queue(*c);
        }
    slot.reset();
    m.retry_dormant = true;
}

// A change of body kind needs a new shape and new filter groups, so it goes through the queue to a
// full rebuild. Other settings are written to the live body at once.
void PhysicsWorld::body_settings_changed(Rigidbody& r) {
    BodyBackend* b = r.backend_();
    if (!b) return;
    const bool was_dynamic = b->record.dynamic;
    if (was_dynamic != !r.is_kinematic() || b->fine_debris != r.fine_debris()) {
        // Kinematic and dynamic bodies differ in shape (triangle meshes) and filter groups; fine
        // debris in its filter group.
        b->shape_dirty = true;
        impl_->queue(r);
        return;
    }
    impl_->apply_settings(*b);
}

void PhysicsWorld::add_pending_force(BodyBackend& b, const vec3& force, const vec3& torque) {
    // The flag keeps a body in the list once however many forces arrive. Two calls with a force of
    // 10 along x leave one entry and a sum of 20.
    if (!b.force_pending) {
        b.force_pending = true;
        impl_->forced.push_back(&b);
    }
    b.force += to_bt(force);
    b.torque += to_bt(torque);
}

void PhysicsWorld::place_body(BodyBackend& b) {
    // Comes first because the interpolation pose below is copied from the world transform as it
    // stands after this call.
    impl_->teleport(b);
    // Bullet takes a kinematic body's velocity from the change since its last step: none.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // The interpolation velocities are cleared along with the real ones, so neither copy carries
    // motion from before the placement.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // An awake kinematic body keeps everything it touches awake; a placed one has not moved.
    if (!b.record.dynamic) b.body->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::move_body(BodyBackend& b, const vec3* position, const quat* rotation) {
    // Tested before the flags are set, so a body enters the list only with its first target.
    // Position and rotation are separate: a later call replaces just the part it passes, and null
    // leaves the other as it was.
    if (!b.has_target_position && !b.has_target_rotation) impl_->targeted.push_back(&b);
    if (position) {
        b.has_target_position = true;
        b.target_position = *position;
    }
    if (rotation) {
        b.has_target_rotation = true;
        b.target_rotation = *rotation;
    }
}

void PhysicsWorld::Impl::add_body_to_world(BodyBackend& b) {
    // While `poisoned` is set the body stays out, and the errors below are not logged again at
    // each attempt.
    if (b.in_world || b.poisoned || !b.has_shape) return;
    if (!inside_world(b.body->getWorldTransform().getOrigin())) {
        report_outside_world(*b.component->object(), b.body->getWorldTransform().getOrigin());
        b.poisoned = true;
        return;
    }
    // Runs before the body is added, otherwise it would find itself and count as one of its own
    // overlaps. Kinematic bodies skip the test.
    if (b.record.dynamic && deep_overlaps(broadphase, *b.body, kMaxDeepOverlaps) >= kMaxDeepOverlaps) {
        log_error(b.component->object()->path() + ": made inside " + std::to_string(kMaxDeepOverlaps) +
                  " or more other moving bodies; it was kept out of the physics world");
        b.poisoned = true;
        return;
    }
    const bool dynamic = b.record.dynamic;
    b.fine_debris = dynamic && b.component->fine_debris();
    int group = dynamic ? kGroupDynamic : kGroupKinematic;
    int mask = dynamic ? kGroupAll : (kGroupMoving | kGroupStaticTrigger | kGroupBodyTrigger);
    if (b.fine_debris) {
        group = kGroupFineDebris;
        // Bullet makes a pair only if each side's mask accepts the other's group, so leaving its
        // own group out stops pieces of fine debris from colliding with each other.
        mask = kGroupAll & ~kGroupFineDebris;
    }
    world.addRigidBody(b.body.get(), group, mask);
    ++added_since_rebuild;
    b.in_world = true;
    // The index is taken before the push, so it is the place the body is about to get;
    // swap_remove() uses it when the body leaves.
    b.slot = bodies.size();
    bodies.push_back(&b);
    retry_dormant = true;
}

void PhysicsWorld::Impl::remove_body_from_world(BodyBackend& b) {
    if (!b.in_world) return;
    // Done while the body still has its broadphase proxy; the removal deletes it together with its
    // pairs.
    wake_neighbours(*b.body);
    world.removeRigidBody(b.body.get());
    b.in_world = false;
    swap_remove(bodies, &b, b.slot);
}

// Rebuilds the body from its colliders: collects their shapes and local poses, takes the body out
// of the world, finds the centre of mass, sets shape and pose, applies the settings and adds it
// again. Triggers are placed last, since they depend on the new pose.
void PhysicsWorld::Impl::rebuild_body(BodyBackend& b) {
    Rigidbody& r = *b.component;
    const bool dynamic = !r.is_kinematic();
    b.shape_dirty = false;
    // Set early because add_body_to_world() picks the filter group from this record.
    b.record.dynamic = dynamic;
    const btTransform body_pose = world_pose(r.transform());
    const btTransform to_body = body_pose.inverse();

    std::vector<Collider*> children;
    b.shapes.clear();
    std::vector<btTransform> locals;
    for (Collider* c : b.colliders) {
        ColliderBackend& cb = *c->backend_();
        ColliderShape s = c->make_shape(shapes, c->transform().lossy_scale(), dynamic);
        cb.shape = s;
        // Stays false for a collider whose shape comes out empty; the others are marked once the
        // body's shape is complete.
        cb.in_world = false;
        if (!s.shape) continue;
        // A collider on the body's own object sits exactly at its origin, so the identity avoids
        // the rounding of an inverse times a pose.
        const btTransform rel = c->object() == r.object() ? btTransform::getIdentity()
                                                           : to_body * world_pose(c->transform());
        cb.local = rel * to_bt(s.position, s.rotation);
        cb.seen_version = relative_version(c->transform(), &r.transform());
        children.push_back(c);
        b.shapes.push_back(s);
        locals.push_back(cb.local);
    }
    // The body leaves before its shape changes, as its bounds and filter groups are given to
    // Bullet on entry. add_body_to_world() would also return early for a body still marked as in
    // the world.
    remove_body_from_world(b);
    b.compound.reset();
    b.scale = r.transform().lossy_scale();
    b.seen_version = r.transform().hierarchy_version();
    b.colliders_in_shape = children;
    b.has_child_colliders = false;
    for (Collider* c : b.colliders) b.has_child_colliders |= c->object() != r.object();
    if (children.empty()) {
        // With this false, add_body_to_world() refuses the body until a rebuild finds a usable
        // shape.
        b.has_shape = false;
        b.body->setCollisionShape(nullptr);
        // Out of the world, but its triggers go where it stands.
        b.com = btTransform::getIdentity();
        b.body->setWorldTransform(body_pose);
        for (Collider* t : b.triggers)
            if (ColliderBackend* tb = t->backend_()) place_trigger(*tb);
        return;
    }
    b.has_shape = true;
    btCollisionShape* shape = nullptr;
    // Bullet takes a body's origin as its centre of mass. A lone shape is used directly, without a
    // compound, and the body's frame becomes that shape's frame, rotation included.
    if (children.size() == 1) {
        b.com = locals[0];
        shape = b.shapes[0].shape.get();
        b.record.children = nullptr;
        b.record.collider = children[0];
    } else {
        // The centre of mass is the volume-weighted mean of the children's centres.
        btVector3 centre(0, 0, 0);
        btScalar total = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            btVector3 lo, hi;
            b.shapes[i].shape->getAabb(locals[i], lo, hi);
            const btVector3 e = hi - lo;
            // The weight is the volume of the child's bounding box in the body's frame, not of the
            // shape itself. The floor keeps the total above zero when shapes are flat. Weights 1
            // and 3 at x = 0 and x = 4 put the centre at 12 / 4 = 3.
            const btScalar v = std::max(e.x() * e.y() * e.z(), btScalar(1e-9));
            centre += locals[i].getOrigin() * v;
            total += v;
        }
        b.com = btTransform(btQuaternion::getIdentity(), centre / total);
        // The first argument turns on Bullet's tree over the children, here from nine children up.
        b.compound = std::make_unique<btCompoundShape>(children.size() > 8, static_cast<int>(children.size()));
        // Children are stored relative to the centre of mass: with it at x = 3, children at 0 and
        // 4 go in at -3 and 1.
        const btTransform inv = b.com.inverse();
        for (size_t i = 0; i < children.size(); ++i) b.compound->addChildShape(inv * locals[i], b.shapes[i].shape.get());
        shape = b.compound.get();
        // This list has the same order as the compound's children, with empty shapes left out of
        // both, so a child index from Bullet selects its collider.
        b.record.children = &b.colliders_in_shape;
        b.record.collider = nullptr;
    }
    for (Collider* c : children) c->backend_()->in_world = true;
    b.body->setCollisionShape(shape);
    // The Bullet body stands at the centre of mass, not at the object's origin; place_trigger()
    // undoes this with the inverse of `com`.
    const btTransform pose = body_pose * b.com;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Needs the new shape, from which it takes inertia, sleep limits and sweep sizes, and must
    // come before the add, because Bullet reads the body's flags on entry.
    apply_settings(b);
    add_body_to_world(b);
    b.body->activate(true);
    for (Collider* t : b.triggers)
        if (ColliderBackend* tb = t->backend_()) place_trigger(*tb);
}

void PhysicsWorld::Impl::apply_settings(BodyBackend& b) {
    Rigidbody& r = *b.component;
    btRigidBody& body = *b.body;
    const bool dynamic = !r.is_kinematic();
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body.getCollisionShape();
    // A body without colliders has no shape yet; its inertia then stays zero.
    if (dynamic && shape) shape->calculateLocalInertia(r.mass(), inertia);
    body.setMassProps(dynamic ? r.mass() : 0, inertia);
    body.updateInertiaTensor();
    // Bullet marks every massless body static; a kinematic one must not be, or it never moves
    // others along nor sleeps.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // The damping factor depends on the step length, so it is computed for `damping_step` when
    // that is set and for the fixed step otherwise.
    const float dt = damping_step > 0 ? damping_step : time().fixed_step();
    body.setDamping(damping_for(r.drag(), dt), damping_for(r.angular_drag(), dt));
    if (r.use_gravity() && dynamic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Comes after setMassProps(), because Bullet stores gravity as a force, already multiplied
        // by the mass.
        body.setGravity(world.getGravity());
    } else {
        // The flag stops Bullet from giving the body the world's gravity when it is added; the
        // zero below clears what was set before.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Debris (small hulls) rocks on its edges long after it has come to rest, where a block or a
    // ball would be still or plainly moving: it may sleep at higher speeds.
    const bool debris = shape && is_small_hull(*shape);
    body.setSleepingThresholds(debris ? kDebrisSleepLinear : kSleepLinear, debris ? kDebrisSleepAngular : kSleepAngular);
    if (r.collision_detection() == CollisionDetection::ContinuousSpeculative && shape) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        const btScalar smallest = std::min({e.x(), e.y(), e.z()});
        // Bullet sweeps a body only if it moves further than the threshold in one step. A 1 x 0.2
        // x 2 box gets a threshold of 0.1 and a sphere of radius 0.08, small enough to fit inside
        // its thinnest side.
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        // A zero threshold turns the sweep off, also when the setting is changed back on a live
        // body.
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

}  // namespace eng
