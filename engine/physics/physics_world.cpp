// The world and its step: Bullet set-up, counts, and what runs around each step.
#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/physics/world_tuning.h"

namespace eng {

PhysicsWorld::Impl::Impl(Scene& s, PhysicsWorld& w) : scene(s), self(w) {
    // Box pairs: Bullet's fast box test, reaching across the small gaps between blocks.
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &near_boxes);
    // Hulls (fragments) against hulls and boxes: most such pairs after a break are apart.
    dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &hulls);
    dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &hulls);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &hulls);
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
    for (const auto& w : welds) world.removeConstraint(w->constraint.get());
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
    RUBBLE_WARN_RETURN_IF(!finite(g), "gravity must be finite, ignored");
    impl_->world.setGravity(to_bt(g));
    for (BodyBackend* b : impl_->bodies) impl_->apply_settings(*b);
}

float PhysicsWorld::floor() const { return impl_->floor; }

void PhysicsWorld::set_floor(float y) {
    RUBBLE_WARN_RETURN_IF(!std::isfinite(y), "the world's floor must be finite, ignored");
    impl_->floor = y;
}

int PhysicsWorld::body_count() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::awake_body_count() const {
    int n = 0;
    for (const BodyBackend* b : impl_->bodies) n += b->body->isActive() ? 1 : 0;
    return n;
}

int PhysicsWorld::joint_count() const { return static_cast<int>(impl_->joints.size()); }
int PhysicsWorld::weld_count() const { return static_cast<int>(impl_->welds.size()); }
ShapeCache& PhysicsWorld::shapes() { return impl_->shapes; }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }
PhysicsWorld::Impl& PhysicsWorld::impl_for_engine_() { return *impl_; }

void PhysicsWorld::flush() { impl_->flush(); }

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

bool PhysicsWorld::Impl::any_awake() const {
    for (const BodyBackend* b : bodies)
        if (b->in_world && b->body->isActive()) return true;
    return false;
}

void PhysicsWorld::Impl::remove_fallen() {
    for (BodyBackend* b : bodies) {
        if (!b->in_world || !b->record.dynamic || !b->body->isActive()) continue;
        if (b->body->getCenterOfMassPosition().y() >= floor) continue;
        Object* o = b->component->object();
        if (o->destroy_pending()) continue;
        // Out of the step at once; the object goes at the end of the frame.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->setActivationState(ISLAND_SLEEPING);
        scene.destroy(o);
    }
}

void PhysicsWorld::Impl::sleep_calm_islands() {
    const auto nearly_slow = [](const btRigidBody& b) {
        const btScalar v = kCalmSpeed * b.getLinearSleepingThreshold(), w = kCalmSpeed * b.getAngularSleepingThreshold();
        return b.getLinearVelocity().length2() < v * v && b.getAngularVelocity().length2() < w * w;
    };
    bool any = false;
    for (BodyBackend* b : bodies) {
        const btRigidBody& body = *b->body;
        const int tag = body.getIslandTag();
        if (!b->record.dynamic || !body.isActive() || tag < 0) continue;
        if (static_cast<size_t>(tag) >= islands.size()) islands.resize(static_cast<size_t>(tag) + 1);
        IslandCalm& island = islands[static_cast<size_t>(tag)];
        if (island.step != step) island = IslandCalm{step, 0, 0, false};
        ++island.bodies;
        const float calm = body.getDeactivationTime();
        if (body.getActivationState() == DISABLE_DEACTIVATION || !nearly_slow(body)) island.restless = true;
        else if (calm >= kDeactivationTime) ++island.calm;
        any = true;
    }
    if (!any) return;
    for (BodyBackend* b : bodies) {
        btRigidBody& body = *b->body;
        const int tag = body.getIslandTag();
        if (!b->record.dynamic || !body.isActive() || tag < 0) continue;
        const IslandCalm& island = islands[static_cast<size_t>(tag)];
        if (island.step != step || island.restless || island.bodies < 2) continue;
        if (static_cast<float>(island.calm) < kCalmShare * static_cast<float>(island.bodies)) continue;
        body.setActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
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
        if (!inside_world(pose.getOrigin())) {
            m.keep_outside(*b, pose.getOrigin());
            continue;
        }
        b->body->setWorldTransform(pose);
        if (b->record.dynamic) b->body->setInterpolationWorldTransform(pose);
        b->body->activate(true);
    }
    // Forces and moves of this step wake their bodies in Bullet; a force on a sleeping body that
    // Bullet would clear unused must not wait for a later step either.
    const bool pushed = !m.forced.empty() || !m.targeted.empty() || m.changed;
    m.changed = false;
    for (BodyBackend* b : m.forced) {
        if (b->in_world) {
            b->body->applyCentralForce(b->force);
            b->body->applyTorque(b->torque);
        }
        b->force = b->torque = btVector3(0, 0, 0);
        b->force_pending = false;
    }
    m.forced.clear();

    // With nothing awake and nothing changed a step moves nothing and finds no new contact (the
    // manifolds of resting pairs stay as they are), yet Bullet would still rebuild its islands and
    // walk every broadphase pair and every weld: most of the cost of a large sleeping map.
    const bool stepped = pushed || m.any_awake();
    if (stepped) m.world.stepSimulation(dt, 0);

    m.check_joints();
    m.remove_poisoned();
    // Both look at awake bodies only, and none is awake in a world that was not stepped.
    if (stepped) {
        m.remove_fallen();
        m.sleep_calm_islands();
    }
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
