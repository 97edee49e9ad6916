/*
 * Links a collider component to the physics world: enabling registers it, while disabling,
 * destroying or deleting it takes it out. Setting changes are passed on as notices, and queries
 * flush the world first so that they see those changes. The backend exists while the world knows
 * the collider, so a null bt_ means there is nobody to tell.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/physics/backends.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

Collider::Collider() = default;

Collider::Collider(const Collider& other) : Component(other), trigger_(other.trigger_) {}

Collider::~Collider() {
    if (bt_ && bt_->world) bt_->world->collider_disabled(*this);
}

void Collider::describe(Describe<Collider>& d) { d.property("isTrigger", &Collider::is_trigger, &Collider::set_is_trigger); }

void Collider::set_is_trigger(bool t) {
    if (t == trigger_) return;
    trigger_ = t;
    shape_changed();
}

Rigidbody* Collider::attached_rigidbody() const {
    if (!bt_) return nullptr;
    bt_->world->flush();
    // The backend is tested again after the flush rather than assumed to have survived it.
    return bt_ ? bt_->owner : nullptr;
}

Bounds Collider::bounds() const {
    // Min above max marks an empty box, which every early exit returns.
    Bounds b{vec3(1), vec3(-1)};
    if (!bt_) return b;
    bt_->world->flush();
    if (!bt_ || !bt_->in_world || !bt_->shape.shape) return b;
    btTransform pose;
    if (bt_->object) {
        pose = bt_->object->getWorldTransform();
    } else if (bt_->owner && bt_->owner->backend_() && bt_->owner->backend_()->body) {
        const BodyBackend& body = *bt_->owner->backend_();
        // Bullet's pose is that of the com frame, so com is undone before the collider's place is
        // applied. Without rotation, a body at x 5 with com at 1 has its object at 4, and local 2
        // lands at 6.
        pose = body.body->getWorldTransform() * body.com.inverse() * bt_->local;
    } else {
        return b;
    }
    btVector3 lo, hi;
    bt_->shape.shape->getAabb(pose, lo, hi);
    return Bounds{to_glm(lo), to_glm(hi)};
}

void Collider::OnEnable() { PhysicsWorld::of(scene()).collider_enabled(*this); }

void Collider::OnDisable() {
    if (bt_) bt_->world->collider_disabled(*this);
}

void Collider::OnDestroy() {
    if (bt_) bt_->world->collider_disabled(*this);
}

void Collider::shape_changed() {
    if (bt_) bt_->world->collider_changed(*this);
}

}  // namespace eng
