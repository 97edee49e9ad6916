// Keeping Bullet and the transforms in step: queued changes, moved transforms, poses from Bullet.
#include <cmath>
#include <cstdio>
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

btTransform world_pose(const Transform& t) { return to_bt(t.position(), t.rotation()); }

// The limit itself counts as inside. A NaN coordinate fails its comparison, so it reads as
// outside; callers that want to tell the two apart must test for finite values first.
bool inside_world(const btVector3& p) {
    return std::abs(p.x()) <= kWorldLimit && std::abs(p.y()) <= kWorldLimit && std::abs(p.z()) <= kWorldLimit;
}

void report_outside_world(const Object& o, const btVector3& p) {
    // Each %g prints at most 13 characters, so three of them with brackets and separators need 45
    // plus the terminator.
    char where[96];
    std::snprintf(where, sizeof where, "(%g, %g, %g)", static_cast<double>(p.x()), static_cast<double>(p.y()),
                  static_cast<double>(p.z()));
    log_error(o.path() + ": its position " + where + " is beyond the physics world's limit of " +
              std::to_string(static_cast<int>(kWorldLimit)) + " m on each axis; it was kept out of the physics world");
}

// Sums the versions from t up to, but not including, stop, so a move of stop itself leaves the
// result alone. With versions 3 on a collider and 2 on its parent below the body, the result is 5
// wherever the body goes. A null stop sums up to the root; t equal to stop gives 0.
uint32_t relative_version(const Transform& t, const Transform* stop) {
    uint32_t v = 0;
    for (const Transform* p = &t; p && p != stop; p = p->parent()) v += p->version();
    return v;
}

void BodyMotion::getWorldTransform(btTransform& t) const {
    t = owner && owner->body ? owner->body->getWorldTransform() : initial;
}

void BodyMotion::setWorldTransform(const btTransform& t) {
    BodyBackend& b = *owner;
    if (b.poisoned) return;
    // Non-finite poses must skip this branch: inside_world is false for NaN too, and they would be
    // reported as merely too far away.
    if (finite(t) && !inside_world(t.getOrigin())) {
        b.world->impl_for_engine_().keep_outside(b, t.getOrigin());
        return;
    }
    if (!finite(t) || !finite(b.body->getLinearVelocity()) || !finite(b.body->getAngularVelocity())) {
        log_error(b.component->object()->path() +
                  ": its rigid body's position or velocity became non-finite; the body left the physics world");
        // Only marked and listed here, because Bullet is still walking its bodies when it calls
        // this. remove_poisoned takes the body out after the step.
        b.poisoned = true;
        b.world->impl_for_engine_().poisoned.push_back(&b);
        return;
    }
    // Bullet's pose is that of the centre of mass, so the offset is undone. With com at (0, 1, 0),
    // no rotation and t at (0, 5, 0), the object lands at (0, 4, 0).
    const btTransform obj = t * b.com.inverse();
    Transform& tr = b.component->transform();
    tr.set_pose(to_glm(obj.getOrigin()), to_glm(obj.getRotation()));
    // Read after set_pose, so that sync_transforms doesn't take this write for a move from outside
    // and teleport the body back onto its own pose.
    b.seen_version = tr.hierarchy_version();
    if (!b.triggers.empty()) b.world->impl_for_engine_().moved_with_triggers.push_back(&b);
}

void PhysicsWorld::Impl::keep_outside(BodyBackend& b, const btVector3& p) {
    if (b.poisoned) return;
    report_outside_world(*b.component->object(), p);
    b.poisoned = true;
    poisoned.push_back(&b);
}

// Unlike the other two overloads this sets no dirty mark: flush rebuilds the body only if the
// caller has set shape_dirty.
void PhysicsWorld::Impl::queue(Rigidbody& r) {
    BodyBackend* b = r.backend_();
    if (!b || b->queued) return;
    b->queued = true;
    dirty_bodies.emplace_back(&r);
}

void PhysicsWorld::Impl::queue(Collider& c) {
    ColliderBackend* b = c.backend_();
    if (!b) return;
    // Set before the queued test, so a change to a collider already waiting still counts.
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

void PhysicsWorld::Impl::teleport(BodyBackend& b) {
    Transform& t = b.component->transform();
    const vec3 scale = t.lossy_scale();
    // A scale change on any axis needs a new shape, not just a new pose, so the body goes through
    // flush instead of being moved here.
    if (glm::any(glm::greaterThan(glm::abs(scale - b.scale), vec3(1e-5f)))) {
        b.shape_dirty = true;
        queue(*b.component);
        return;
    }
    const btTransform pose = world_pose(t) * b.com;
    if (!inside_world(pose.getOrigin())) {
        keep_outside(b, pose.getOrigin());
        return;
    }
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose: Bullet takes its velocity from the move.
    if (b.record.dynamic) b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    // Bullet isn't set to refresh all bounds each step, so they are updated at once. A body
    // outside the world has no broadphase entry to update.
    if (b.in_world) world.updateSingleAabb(b.body.get());
    b.seen_version = t.hierarchy_version();
    for (Collider* c : b.triggers)
        if (ColliderBackend* cb = c->backend_()) place_trigger(*cb);
}

void PhysicsWorld::Impl::sync_transforms() {
    synced_frame = time().frame();
    synced_step = step;
    // Nothing in the scene moved since the last look: every body is where the world has it. A
    // sleeping map of thousands of blocks is then not walked at all.
    if (scene.pose_changes() == synced_poses) return;
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyBackend& b = *bodies[i];
        Transform& t = b.component->transform();
        if (t.hierarchy_version() != b.seen_version) teleport(b);
        // Child colliders that moved relative to the body change its shape. Those on the body's
        // own object can't, and a move of the whole body doesn't show in relative_version.
        if (b.has_child_colliders)
            for (Collider* c : b.colliders)
                if (c->object() != b.component->object() &&
                    relative_version(c->transform(), &t) != c->backend_()->seen_version)
                    queue(*c);
    }
    for (ColliderBackend* cb : own_objects) {
        // A body made of triggers alone has no shape in the world, so the loop above never sees
        // it move: follow it here, or its triggers stay where it was.
        if (cb->owner)
            if (BodyBackend* ob = cb->owner->backend_();
                ob && !ob->in_world && cb->owner->transform().hierarchy_version() != ob->seen_version)
                teleport(*ob);
        const Transform& t = cb->component->transform();
        // An owned collider is compared below its body only, since teleport already places the
        // triggers when the body moves. One without an owner follows its whole parent chain.
        const uint32_t v = cb->owner ? relative_version(t, &cb->owner->transform()) : t.hierarchy_version();
        if (v != cb->seen_version) queue(*cb->component);
    }
    synced_poses = scene.pose_changes();
}

// Colliders go first, then bodies, then joints, because build_joint needs both bodies in the world
// and otherwise parks the joint as dormant. A nested call returns at once. The loops index and
// re-read the size, so entries added to the list being walked are still handled in this pass.
void PhysicsWorld::Impl::flush() {
    if (flushing) return;
    flushing = true;
    // Makes the next physics_step run Bullet even if every body sleeps.
    if (!dirty_colliders.empty() || !dirty_bodies.empty() || !dirty_joints.empty() || retry_dormant) changed = true;
    for (size_t i = 0; i < dirty_colliders.size(); ++i) {
        Collider* c = dirty_colliders[i].get();
        if (!c || !c->backend_()) continue;
        // Cleared before the work, so a change made while resolving can queue the collider again.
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
        // Queued joints land in dirty_joints, so the dormant list doesn't grow under this loop.
        // Joints that still can't be built are parked again below, after the clear.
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

}  // namespace eng
