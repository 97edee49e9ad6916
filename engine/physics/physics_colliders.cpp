// Colliders: part of a body's shape, or collision objects of their own (static ones, triggers).
#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"
#include "engine/physics/world_tuning.h"

namespace eng {

// The search starts at the object itself and goes up through its parents. A Rigidbody without a
// backend is passed over, so a collider can belong to one further up.
Rigidbody* nearest_body(const Object* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->backend_()) return r;
    return nullptr;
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
    // The owner's lists point to the component and Bullet's object points to the record in the
    // slot, so both links are cut before the slot is freed.
    impl_->detach_from_owner(*slot);
    impl_->remove_own_object(*slot);
    slot.reset();
}

void PhysicsWorld::collider_changed(Collider& c) { impl_->queue(c); }

void PhysicsWorld::Impl::remove_own_object(ColliderBackend& c) {
    if (!c.object) return;
    if (c.in_world) {
        // Neighbours are woken before the removal, which takes the object's pairs with it.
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
        // Only a collider found in the solid list changes the body's shape and calls for a
        // rebuild; taking out a trigger does not.
        if (std::erase(ob->colliders, c.component)) {
            ob->shape_dirty = true;
            queue(*c.owner);
        }
        std::erase(ob->triggers, c.component);
    }
    c.owner = nullptr;
}

// Decides what a collider is now: a part of its nearest body's shape, or a collision object of its
// own. It can run again at any change, so it also undoes the earlier arrangement.
void PhysicsWorld::Impl::resolve_collider(Collider& c) {
    ColliderBackend& cb = *c.backend_();
    cb.dirty = false;
    Rigidbody* owner = nearest_body(c.object());
    const bool trigger = c.is_trigger();
    const vec3 scale = c.transform().lossy_scale();

    if (owner && !trigger) {
        // Part of the body's shape: the body builds it.
        remove_own_object(cb);
        // A collider already listed keeps its place and is not added twice. The body is rebuilt
        // either way, since the shape or its position may have changed.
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
    // Must be worked out before the lines below overwrite the owner, shape and record it compares.
    // The shape is compared by pointer.
    const bool same_shape = cb.object && cb.in_world && cb.shape.shape == shape.shape && cb.owner == owner &&
                            cb.record.trigger == trigger;
    detach_from_owner(cb);
    cb.shape = shape;
    cb.scale = scale;
    cb.local = to_bt(shape.position, shape.rotation);
    // Reset in place, so the user pointer an existing Bullet object holds to this record stays
    // valid.
    cb.record = CollisionRecord{};
    cb.record.collider = &c;
    cb.record.trigger = trigger;
    if (owner) {
        cb.owner = owner;
        BodyBackend& ob = *owner->backend_();
        cb.record.body = owner;
        cb.record.body_backend = &ob;
        ob.triggers.push_back(&c);
        // The trigger's pose relative to its body is fixed here; place_trigger() later combines it
        // with the body's current pose.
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
    // Checked only for colliders without a body, as the others take their place from the body.
    if (!owner && !inside_world((world_pose(c.transform()) * cb.local).getOrigin())) {
        report_outside_world(*c.object(), (world_pose(c.transform()) * cb.local).getOrigin());
        remove_own_object(cb);
        return;
    }
    if (same_shape) {
        // Only moved: no need to leave and re-enter the broadphase.
        wake_neighbours(*cb.object);
        place_trigger(cb);
        // Comes after the move, because Bullet computes the new bounds from the object's current
        // transform.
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
        // Bullet skips a pair when both objects are inactive, so a sleeping static collider costs
        // no contact tests against bodies asleep on it.
        o.setActivationState(ISLAND_SLEEPING);
        group = kGroupStatic;
        mask = kGroupMoving | kGroupBodyTrigger;
    } else if (!owner) {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A trigger stays active for the opposite reason: it must still be tested against a body
        // that sleeps inside it. NO_CONTACT_RESPONSE lets the overlap be found without pushing
        // anything.
        o.setActivationState(DISABLE_DEACTIVATION);
        group = kGroupStaticTrigger;
        mask = kGroupMoving | kGroupKinematic | kGroupBodyTrigger;
    } else {
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        group = kGroupBodyTrigger;
        mask = kGroupAll;
    }
    // Placed before it is added, so the broadphase files it under its real bounds from the start.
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
    changed = true;
    btTransform pose;
    if (cb.owner && cb.owner->backend_() && cb.owner->backend_()->body) {
        const BodyBackend& ob = *cb.owner->backend_();
        // The body's transform is the object's pose times `com`, so the inverse leads back to the
        // object before the local pose is applied. With the body at x = 10, `com` at 3 and the
        // trigger at 1, unrotated, the trigger lands at 8.
        pose = ob.body->getWorldTransform() * ob.com.inverse() * cb.local;
    } else {
        pose = world_pose(cb.component->transform()) * cb.local;
    }
    cb.object->setWorldTransform(pose);
    cb.object->setInterpolationWorldTransform(pose);
}

}  // namespace eng
