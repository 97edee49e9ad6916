#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/near_box_algorithm.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace eng {

namespace {

// World tuning. Buildings are welded stacks of blocks that must stand still for minutes:
// - contacts are solved before joints (ContactFirstSolver) and welded blocks keep colliding, so
//   contacts carry the weight and welds only hold against pulling, shearing and twisting;
// - welds are a little soft (CFM): redundant welds between the same blocks then share their
//   load instead of one taking it all, and a weld never fights a contact for the last tenth of a
//   millimetre; ERP pulls any drift back within a few steps;
// - most of an impulse carries over from step to step (warm starting), which keeps tall stacks
//   from sinking; carrying all of it made the top of a fifteen-block tower ring for ever, so it
//   never slept;
// - ten iterations: the tower settles within 6 mm (3 mm at twenty) for half the solver time.
constexpr int kSolverIterations = 10;
constexpr float kJointErp = 0.5f;
constexpr float kJointCfm = 0.1f;
constexpr float kWarmStarting = 0.9f;
constexpr float kSleepLinear = 0.12f;      // m/s
constexpr float kSleepAngular = 0.15f;     // rad/s
constexpr float kDeactivationTime = 1.0f;  // s below the thresholds before a body sleeps
// Bullet multiplies the two frictions; this gives 0.6 for two default surfaces.
constexpr float kFriction = 0.7746f;

// Damping factor per Bullet's rule v *= (1 - d)^dt that matches v *= 1 / (1 + drag * dt) per step.
float damping_for(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

template <class T>
void swap_remove(std::vector<T*>& list, T* item, size_t& slot) {
    if (slot >= list.size() || list[slot] != item) return;
    list[slot] = list.back();
    list[slot]->slot = slot;
    list.pop_back();
    slot = SIZE_MAX;
}

}  // namespace

// ---- helpers ----

btTransform world_pose(const Transform& t) { return to_bt(t.position(), t.rotation()); }

uint32_t relative_version(const Transform& t, const Transform* stop) {
    uint32_t v = 0;
    for (const Transform* p = &t; p && p != stop; p = p->parent()) v += p->version();
    return v;
}

Rigidbody* nearest_body(const Object* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->backend_()) return r;
    return nullptr;
}

void BodyMotion::getWorldTransform(btTransform& t) const {
    t = owner && owner->body ? owner->body->getWorldTransform() : initial;
}

void BodyMotion::setWorldTransform(const btTransform& t) {
    BodyBackend& b = *owner;
    if (!finite(t) || !finite(b.body->getLinearVelocity()) || !finite(b.body->getAngularVelocity())) {
        if (!b.poisoned) {
            b.poisoned = true;
            b.world->impl_for_engine_().poisoned.push_back(&b);
        }
        return;
    }
    const btTransform obj = t * b.com.inverse();
    Transform& tr = b.component->transform();
    tr.set_pose(to_glm(obj.getOrigin()), to_glm(obj.getRotation()));
    b.seen_version = tr.hierarchy_version();
    if (!b.triggers.empty()) b.world->impl_for_engine_().moved_with_triggers.push_back(&b);
}

// ---- the world ----

PhysicsWorld::Impl::Impl(Scene& s, PhysicsWorld& w) : scene(s), self(w) {
    // Box pairs: Bullet's fast box test, reaching across the small gaps between blocks.
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &near_boxes);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their bounds; moves of static ones update them by hand.
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = kSolverIterations;
    info.m_splitImpulse = true;
    info.m_warmstartingFactor = kWarmStarting;
    gDeactivationTime = kDeactivationTime;
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the world goes (the scene removes its objects first).
    for (JointBackend* j : joints)
        if (j->constraint) world.removeConstraint(j->constraint.get());
    for (BodyBackend* b : bodies) world.removeRigidBody(b->body.get());
    for (ColliderBackend* c : own_objects) world.removeCollisionObject(c->object.get());
}

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene, *this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (PhysicsWorld* w = scene.system<PhysicsWorld>()) return *w;
    return scene.add_system(std::make_unique<PhysicsWorld>(scene));
}

PhysicsWorld* PhysicsWorld::find(const Scene& scene) { return scene.system<PhysicsWorld>(); }

vec3 PhysicsWorld::gravity() const { return to_glm(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(const vec3& g) {
    if (!finite(g)) {
        log_warning("gravity must be finite, ignored");
        return;
    }
    impl_->world.setGravity(to_bt(g));
    for (BodyBackend* b : impl_->bodies) impl_->apply_settings(*b);
}

int PhysicsWorld::body_count() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::awake_body_count() const {
    int n = 0;
    for (const BodyBackend* b : impl_->bodies) n += b->body->isActive() ? 1 : 0;
    return n;
}

int PhysicsWorld::joint_count() const { return static_cast<int>(impl_->joints.size()); }
ShapeCache& PhysicsWorld::shapes() { return impl_->shapes; }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }
PhysicsWorld::Impl& PhysicsWorld::impl_for_engine_() { return *impl_; }

void PhysicsWorld::flush() { impl_->flush(); }

// ---- component hooks ----

void PhysicsWorld::Impl::queue(Rigidbody& r) {
    BodyBackend* b = r.backend_();
    if (!b || b->queued) return;
    b->queued = true;
    dirty_bodies.emplace_back(&r);
}

void PhysicsWorld::Impl::queue(Collider& c) {
    ColliderBackend* b = c.backend_();
    if (!b) return;
    b->dirty = true;
    if (b->queued) return;
    b->queued = true;
    dirty_colliders.emplace_back(&c);
}

void PhysicsWorld::Impl::queue(FixedJoint& j) {
    JointBackend* b = j.backend_();
    if (!b) return;
    b->dirty = true;
    if (b->queued) return;
    b->queued = true;
    dirty_joints.emplace_back(&j);
}

void PhysicsWorld::body_enabled(Rigidbody& r) {
    auto& slot = r.backend_slot_();
    if (slot) return;
    slot = std::make_unique<BodyBackend>();
    BodyBackend& b = *slot;
    b.world = this;
    b.component = &r;
    b.motion.owner = &b;
    b.motion.initial = world_pose(r.transform());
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

void PhysicsWorld::body_disabled(Rigidbody& r) {
    auto& slot = r.backend_slot_();
    if (!slot) return;
    Impl& m = *impl_;
    BodyBackend& b = *slot;
    // Constraints first: Bullet must never hold a joint to a body it no longer has.
    for (JointBackend* j : std::vector<JointBackend*>(b.joints)) {
        m.drop_constraint(*j);
        if (j->component) m.queue(*j->component);
    }
    m.remove_body_from_world(b);
    std::erase(m.forced, &b);
    std::erase(m.targeted, &b);
    std::erase(m.poisoned, &b);
    std::erase(m.moved_with_triggers, &b);
    // Its colliders become static, or join a body further up.
    for (Collider* c : b.colliders)
        if (ColliderBackend* cb = c->backend_()) {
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

void PhysicsWorld::body_settings_changed(Rigidbody& r) {
    BodyBackend* b = r.backend_();
    if (!b) return;
    const bool was_dynamic = b->record.dynamic;
    if (was_dynamic != !r.is_kinematic()) {
        // Kinematic and dynamic bodies differ in shape (triangle meshes) and filter groups.
        b->shape_dirty = true;
        impl_->queue(r);
        return;
    }
    impl_->apply_settings(*b);
}

void PhysicsWorld::collider_enabled(Collider& c) {
    auto& slot = c.backend_slot_();
    if (slot) return;
    slot = std::make_unique<ColliderBackend>();
    slot->world = this;
    slot->component = &c;
    slot->serial = impl_->next_serial++;
    impl_->queue(c);
}

void PhysicsWorld::collider_disabled(Collider& c) {
    auto& slot = c.backend_slot_();
    if (!slot) return;
    impl_->detach_from_owner(*slot);
    impl_->remove_own_object(*slot);
    slot.reset();
}

void PhysicsWorld::collider_changed(Collider& c) { impl_->queue(c); }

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

void PhysicsWorld::add_pending_force(BodyBackend& b, const vec3& force, const vec3& torque) {
    if (!b.force_pending) {
        b.force_pending = true;
        impl_->forced.push_back(&b);
    }
    b.force += to_bt(force);
    b.torque += to_bt(torque);
}

void PhysicsWorld::move_body(BodyBackend& b, const vec3* position, const quat* rotation) {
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

// ---- keeping Bullet up to date ----

void PhysicsWorld::Impl::add_body_to_world(BodyBackend& b) {
    if (b.in_world || b.poisoned || !b.has_shape) return;
    const bool dynamic = b.record.dynamic;
    const int group = dynamic ? kGroupDynamic : kGroupKinematic;
    const int mask = dynamic ? kGroupAll : (kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger);
    world.addRigidBody(b.body.get(), group, mask);
    ++added_since_rebuild;
    b.in_world = true;
    b.slot = bodies.size();
    bodies.push_back(&b);
    retry_dormant = true;
}

// Bodies resting on or welded to something that leaves the world must not stay asleep in the air.
void PhysicsWorld::Impl::wake_neighbours(const btCollisionObject& o) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    const std::vector<btBroadphaseProxy*>* near = proxy ? pairs.partners(proxy) : nullptr;
    if (!near) return;
    for (btBroadphaseProxy* p : *near) {
        auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
    }
}

void PhysicsWorld::Impl::remove_body_from_world(BodyBackend& b) {
    if (!b.in_world) return;
    wake_neighbours(*b.body);
    world.removeRigidBody(b.body.get());
    b.in_world = false;
    swap_remove(bodies, &b, b.slot);
}

void PhysicsWorld::Impl::remove_own_object(ColliderBackend& c) {
    if (!c.object) return;
    if (c.in_world) {
        wake_neighbours(*c.object);
        world.removeCollisionObject(c.object.get());
        swap_remove(own_objects, &c, c.slot);
        std::erase(triggers, &c);
    }
    c.in_world = false;
    c.object.reset();
}

void PhysicsWorld::Impl::detach_from_owner(ColliderBackend& c) {
    if (!c.owner) return;
    if (BodyBackend* ob = c.owner->backend_()) {
        if (std::erase(ob->colliders, c.component)) {
            ob->shape_dirty = true;
            queue(*c.owner);
        }
        std::erase(ob->triggers, c.component);
    }
    c.owner = nullptr;
}

void PhysicsWorld::Impl::resolve_collider(Collider& c) {
    ColliderBackend& cb = *c.backend_();
    cb.dirty = false;
    Rigidbody* owner = nearest_body(c.object());
    const bool trigger = c.is_trigger();
    const vec3 scale = c.transform().lossy_scale();

    if (owner && !trigger) {
        // Part of the body's shape: the body builds it.
        remove_own_object(cb);
        const bool already = cb.owner == owner && cb.component &&
                             std::find(owner->backend_()->colliders.begin(), owner->backend_()->colliders.end(),
                                       &c) != owner->backend_()->colliders.end();
        if (!already) {
            detach_from_owner(cb);
            owner->backend_()->colliders.push_back(&c);
        }
        cb.owner = owner;
        BodyBackend& ob = *owner->backend_();
        ob.shape_dirty = true;
        queue(*owner);
        cb.seen_version = relative_version(c.transform(), &owner->transform());
        return;
    }

    // An object of its own: a static collider, or a trigger (which follows its body if it has one).
    ColliderShape shape = c.make_shape(shapes, scale, false);
    const bool same_shape = cb.object && cb.in_world && cb.shape.shape == shape.shape && cb.owner == owner &&
                            cb.record.trigger == trigger;
    detach_from_owner(cb);
    cb.shape = shape;
    cb.scale = scale;
    cb.local = to_bt(shape.position, shape.rotation);
    cb.record = CollisionRecord{};
    cb.record.collider = &c;
    cb.record.trigger = trigger;
    if (owner) {
        cb.owner = owner;
        BodyBackend& ob = *owner->backend_();
        cb.record.body = owner;
        cb.record.body_backend = &ob;
        ob.triggers.push_back(&c);
        const btTransform rel = world_pose(owner->transform()).inverse() * world_pose(c.transform());
        cb.local = rel * cb.local;
        cb.seen_version = relative_version(c.transform(), &owner->transform());
    } else {
        cb.seen_version = c.transform().hierarchy_version();
    }
    if (!shape.shape) {
        remove_own_object(cb);
        return;
    }
    if (same_shape) {
        // Only moved: no need to leave and re-enter the broadphase.
        wake_neighbours(*cb.object);
        place_trigger(cb);
        world.updateSingleAabb(cb.object.get());
        return;
    }
    remove_own_object(cb);
    cb.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cb.object;
    o.setCollisionShape(shape.shape.get());
    o.setUserPointer(&cb.record);
    o.setFriction(kFriction);
    int group, mask;
    if (!trigger) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.setActivationState(ISLAND_SLEEPING);
        group = kGroupStatic;
        mask = kGroupDynamic | kGroupBodyTrigger;
    } else if (!owner) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        group = kGroupStaticTrigger;
        mask = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    } else {
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        group = kGroupBodyTrigger;
        mask = kGroupAll;
    }
    place_trigger(cb);
    world.addCollisionObject(&o, group, mask);
    ++added_since_rebuild;
    cb.in_world = true;
    cb.slot = own_objects.size();
    own_objects.push_back(&cb);
    if (trigger) triggers.push_back(&cb);
}

// Puts a collider's own object where its transform (or its body) is.
void PhysicsWorld::Impl::place_trigger(ColliderBackend& cb) {
    if (!cb.object) return;
    btTransform pose;
    if (cb.owner && cb.owner->backend_() && cb.owner->backend_()->body) {
        const BodyBackend& ob = *cb.owner->backend_();
        pose = ob.body->getWorldTransform() * ob.com.inverse() * cb.local;
    } else {
        pose = world_pose(cb.component->transform()) * cb.local;
    }
    cb.object->setWorldTransform(pose);
    cb.object->setInterpolationWorldTransform(pose);
}

void PhysicsWorld::Impl::rebuild_body(BodyBackend& b) {
    Rigidbody& r = *b.component;
    const bool dynamic = !r.is_kinematic();
    b.shape_dirty = false;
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
        cb.in_world = false;
        if (!s.shape) continue;
        const btTransform rel = c->object() == r.object() ? btTransform::getIdentity()
                                                           : to_body * world_pose(c->transform());
        cb.local = rel * to_bt(s.position, s.rotation);
        cb.seen_version = relative_version(c->transform(), &r.transform());
        children.push_back(c);
        b.shapes.push_back(s);
        locals.push_back(cb.local);
    }
    remove_body_from_world(b);
    b.compound.reset();
    b.scale = r.transform().lossy_scale();
    b.seen_version = r.transform().hierarchy_version();
    b.colliders_in_shape = children;
    b.has_child_colliders = false;
    for (Collider* c : b.colliders) b.has_child_colliders |= c->object() != r.object();
    if (children.empty()) {
        b.has_shape = false;
        b.body->setCollisionShape(nullptr);
        return;
    }
    b.has_shape = true;
    btCollisionShape* shape = nullptr;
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
            const btScalar v = std::max(e.x() * e.y() * e.z(), btScalar(1e-9));
            centre += locals[i].getOrigin() * v;
            total += v;
        }
        b.com = btTransform(btQuaternion::getIdentity(), centre / total);
        b.compound = std::make_unique<btCompoundShape>(children.size() > 8, static_cast<int>(children.size()));
        const btTransform inv = b.com.inverse();
        for (size_t i = 0; i < children.size(); ++i) b.compound->addChildShape(inv * locals[i], b.shapes[i].shape.get());
        shape = b.compound.get();
        b.record.children = &b.colliders_in_shape;
        b.record.collider = nullptr;
    }
    for (Collider* c : children) c->backend_()->in_world = true;
    b.body->setCollisionShape(shape);
    const btTransform pose = body_pose * b.com;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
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
    if (dynamic && shape) shape->calculateLocalInertia(r.mass(), inertia);
    body.setMassProps(dynamic ? r.mass() : 0, inertia);
    body.updateInertiaTensor();
    // Bullet marks every massless body static; a kinematic one must not be, or it never moves
    // others along nor sleeps.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    const float dt = damping_step > 0 ? damping_step : time().fixed_step();
    body.setDamping(damping_for(r.drag(), dt), damping_for(r.angular_drag(), dt));
    if (r.use_gravity() && dynamic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (r.collision_detection() == CollisionDetection::ContinuousSpeculative && shape) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        const btScalar smallest = std::min({e.x(), e.y(), e.z()});
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::Impl::teleport(BodyBackend& b) {
    Transform& t = b.component->transform();
    const vec3 scale = t.lossy_scale();
    if (glm::any(glm::greaterThan(glm::abs(scale - b.scale), vec3(1e-5f)))) {
        b.shape_dirty = true;
        queue(*b.component);
        return;
    }
    const btTransform pose = world_pose(t) * b.com;
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet takes its velocity from the move.
    if (b.record.dynamic) b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    if (b.in_world) world.updateSingleAabb(b.body.get());
    b.seen_version = t.hierarchy_version();
    for (Collider* c : b.triggers)
        if (ColliderBackend* cb = c->backend_()) place_trigger(*cb);
}

void PhysicsWorld::Impl::sync_transforms() {
    synced_frame = time().frame();
    synced_step = step;
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyBackend& b = *bodies[i];
        Transform& t = b.component->transform();
        if (t.hierarchy_version() != b.seen_version) teleport(b);
        if (b.has_child_colliders)
            for (Collider* c : b.colliders)
                if (c->object() != b.component->object() &&
                    relative_version(c->transform(), &t) != c->backend_()->seen_version)
                    queue(*c);
    }
    for (ColliderBackend* cb : own_objects) {
        const Transform& t = cb->component->transform();
        const uint32_t v = cb->owner ? relative_version(t, &cb->owner->transform()) : t.hierarchy_version();
        if (v != cb->seen_version) queue(*cb->component);
    }
}

void PhysicsWorld::Impl::flush() {
    if (flushing) return;
    flushing = true;
    for (size_t i = 0; i < dirty_colliders.size(); ++i) {
        Collider* c = dirty_colliders[i].get();
        if (!c || !c->backend_()) continue;
        c->backend_()->queued = false;
        if (c->backend_()->dirty) resolve_collider(*c);
    }
    dirty_colliders.clear();
    for (size_t i = 0; i < dirty_bodies.size(); ++i) {
        Rigidbody* r = dirty_bodies[i].get();
        if (!r || !r->backend_()) continue;
        BodyBackend& b = *r->backend_();
        b.queued = false;
        if (b.shape_dirty) rebuild_body(b);
    }
    dirty_bodies.clear();
    if (retry_dormant) {
        retry_dormant = false;
        for (auto& j : dormant_joints)
            if (FixedJoint* fj = j.get()) queue(*fj);
        dormant_joints.clear();
    }
    for (size_t i = 0; i < dirty_joints.size(); ++i) {
        FixedJoint* j = dirty_joints[i].get();
        if (!j || !j->backend_()) continue;
        j->backend_()->queued = false;
        if (j->backend_()->dirty) build_joint(*j);
    }
    dirty_joints.clear();
    flushing = false;
}

// ---- joints ----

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

// Trigger overlaps are not solved, so they are looked up per trigger: few objects, few pairs.
void PhysicsWorld::Impl::find_trigger_manifolds() {
    trigger_manifolds.clear();
    if (triggers.empty()) return;
    struct Near final : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        std::vector<btPersistentManifold*>* out;
        btManifoldArray* scratch;
        bool process(const btBroadphaseProxy* p) override {
            if (p == self) return true;
            btBroadphasePair* pair = cache->findPair(self, const_cast<btBroadphaseProxy*>(p));
            if (!pair || !pair->m_algorithm) return true;
            scratch->resize(0);
            pair->m_algorithm->getAllContactManifolds(*scratch);
            for (int i = 0; i < scratch->size(); ++i) out->push_back((*scratch)[i]);
            return true;
        }
    } near;
    near.cache = broadphase.getOverlappingPairCache();
    near.out = &trigger_manifolds;
    near.scratch = &trigger_scratch;
    for (ColliderBackend* t : triggers) {
        btBroadphaseProxy* proxy = t->object ? t->object->getBroadphaseHandle() : nullptr;
        if (!proxy) continue;
        near.self = proxy;
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, near);
    }
}

void PhysicsWorld::Impl::remove_poisoned() {
    for (BodyBackend* b : poisoned) {
        log_error(b->component->object()->path() +
                  ": its rigid body's position or velocity became non-finite; the body left the physics world");
        for (JointBackend* j : std::vector<JointBackend*>(b->joints)) {
            drop_constraint(*j);
            if (j->component) dormant_joints.emplace_back(j->component);
        }
        remove_body_from_world(*b);
        for (Collider* c : b->colliders)
            if (ColliderBackend* cb = c->backend_()) cb->in_world = false;
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    poisoned.clear();
}

// Entries added one by one, while bodies settle, leave the broadphase trees lopsided. After a big
// intake (a level, a blast's fragments) the trees are rebuilt balanced once most bodies sleep,
// which keeps queries among many resting bodies fast.
void PhysicsWorld::Impl::rebuild_broadphase_when_quiet() {
    const size_t entries = bodies.size() + own_objects.size();
    if (rebuild_wanted_since < 0) {
        if (added_since_rebuild > 256 && added_since_rebuild * 4 > entries) rebuild_wanted_since = step;
        return;
    }
    // Bullet moves entries that stopped moving into its second tree two steps later, so the
    // rebuild waits until the world has been quiet for a few steps.
    if (static_cast<size_t>(solver.solved.bodies) * 10 >= bodies.size()) quiet_steps = 0;
    else ++quiet_steps;
    if (quiet_steps < 8 && step - rebuild_wanted_since < 500) return;
    broadphase.optimize();
    // A quiet moment is also the time to let go of shapes nothing uses any more.
    shapes.prune();
    added_since_rebuild = 0;
    rebuild_wanted_since = -1;
    quiet_steps = 0;
}

// ---- stepping ----

void PhysicsWorld::physics_step(float dt) {
    Impl& m = *impl_;
    if (!(dt > 0)) return;
    ++m.step;
    m.solver.solved.step = m.step;
    m.solver.solved.manifolds.clear();
    m.solver.solved.constraints.clear();
    m.solver.solved.bodies = 0;
    if (dt != m.damping_step) {
        m.damping_step = dt;
        for (BodyBackend* b : m.bodies) m.apply_settings(*b);
    }
    m.sync_transforms();
    m.flush();
    for (BodyBackend* b : m.targeted) {
        if (!b->in_world) continue;
        const btTransform cur = b->body->getWorldTransform() * b->com.inverse();
        const btVector3 p = b->has_target_position ? to_bt(b->target_position) : cur.getOrigin();
        const btQuaternion q = b->has_target_rotation ? to_bt(b->target_rotation) : cur.getRotation();
        const btTransform pose = btTransform(q, p) * b->com;
        b->body->setWorldTransform(pose);
        if (b->record.dynamic) b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
    }
    for (BodyBackend* b : m.forced) {
        if (b->in_world) {
            b->body->applyCentralForce(b->force);
            b->body->applyTorque(b->torque);
        }
        b->force = b->torque = btVector3(0, 0, 0);
        b->force_pending = false;
    }
    m.forced.clear();

    m.world.stepSimulation(dt, 0);

    m.check_joints();
    m.remove_poisoned();
    for (BodyBackend* b : m.targeted) {
        b->has_target_position = b->has_target_rotation = false;
        if (!b->in_world || b->record.dynamic) continue;
        const btTransform obj = b->body->getWorldTransform() * b->com.inverse();
        Transform& t = b->component->transform();
        t.set_pose(to_glm(obj.getOrigin()), to_glm(obj.getRotation()));
        b->seen_version = t.hierarchy_version();
        for (Collider* c : b->triggers)
            if (ColliderBackend* cb = c->backend_()) m.place_trigger(*cb);
    }
    m.targeted.clear();
    for (BodyBackend* b : m.moved_with_triggers)
        for (Collider* c : b->triggers)
            if (ColliderBackend* cb = c->backend_()) m.place_trigger(*cb);
    m.moved_with_triggers.clear();
    m.rebuild_broadphase_when_quiet();
    m.find_trigger_manifolds();
    m.contacts.gather(m.solver.solved.manifolds, m.trigger_manifolds, m.step);
}

void PhysicsWorld::after_physics_step() {
    Impl& m = *impl_;
    m.contacts.dispatch();
    // Handlers may break or add joints; this step's list is kept apart from theirs.
    m.sending_breaks.swap(m.breaks);
    for (const JointBreak& b : m.sending_breaks) {
        Object* o = b.object.get();
        if (!o) continue;
        const auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) comps[i]->OnJointBreak(b.break_force);
    }
    m.sending_breaks.clear();
}

}  // namespace eng
