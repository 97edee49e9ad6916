#include "engine/control/first_person_controller.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
// Below this the game counts as stopped (the game speed's own threshold).
constexpr float kStoppedScale = 0.005f;
}  // namespace

void FirstPersonController::describe(Describe<FirstPersonController>& d) {
    RUBBLE_FIELD(d, cam);
    RUBBLE_FIELD(d, forwardSpeed);
    RUBBLE_FIELD(d, backwardSpeed);
    RUBBLE_FIELD(d, strafeSpeed);
    RUBBLE_FIELD(d, runMultiplier);
    RUBBLE_FIELD(d, jumpSpeed);
    RUBBLE_FIELD(d, gravity);
    RUBBLE_FIELD(d, groundCheckDistance);
    RUBBLE_FIELD(d, airControl);
    RUBBLE_FIELD(d, mouseLook);
}

void FirstPersonController::Awake() {
    body_ = get_component<Rigidbody>();
    capsule_ = get_component<CapsuleCollider>();
    if (!body_ || !capsule_)
        log_warning(object()->path() + ": FirstPersonController needs a Rigidbody and a CapsuleCollider on its object;"
                                       " it only looks around");
    // Gravity is ours, in real time.
    if (body_) body_->set_use_gravity(false);
    if (Object* view = cam.get()) mouseLook.init(transform(), view->transform());
    else mouseLook.init(transform(), transform());
}

void FirstPersonController::Start() {
    if (mouseLook.lockCursor) engine().input().set_cursor_locked(true);
}

void FirstPersonController::Update() {
    Input& in = engine().input();
    mouseLook.update_cursor_lock(in);
    Object* view = cam.get();
    Transform& tilt = view ? view->transform() : transform();
    mouseLook.look_rotation(transform(), tilt, in, time().unscaled_delta());
    if (in.GetButtonDown("Jump")) jump_ = true;
}

void FirstPersonController::ground_check() {
    grounded_ = false;
    if (!capsule_) return;
    const float r = capsule_->radius();
    const float half = std::max(capsule_->height() * 0.5f - r, 0.f);
    const vec3 scale = transform().lossy_scale();
    const vec3 bottom = transform().transform_point(capsule_->center() - vec3(0, half, 0));
    const float rs = r * std::max(scale.x, scale.z);
    std::vector<Collider*> found = Physics::OverlapSphere(bottom - vec3(0, groundCheckDistance, 0), rs * 0.95f);
    for (Collider* c : found) {
        if (c->is_trigger() || c->object() == object() || c->object()->transform().is_child_of(&transform())) continue;
        grounded_ = true;
        return;
    }
}

void FirstPersonController::FixedUpdate() {
    if (!body_) return;
    const float s = time().scale();
    ground_check();
    body_->set_angular_velocity(vec3(0));
    if (s < kStoppedScale) {
        jump_ = false;
        return;
    }
    const Input& in = engine().input();
    const float h = in.GetAxis("Horizontal");
    const float v = in.GetAxis("Vertical");
    const float run = in.GetKey("left shift") ? runMultiplier : 1.f;
    const vec3 fwd = transform().forward();
    const vec3 flat_fwd = glm::length(vec3(fwd.x, 0, fwd.z)) > 1e-4f ? glm::normalize(vec3(fwd.x, 0, fwd.z))
                                                                     : vec3(0, 0, 1);
    const vec3 flat_right(flat_fwd.z, 0, -flat_fwd.x);
    vec3 wish = flat_fwd * v * (v >= 0 ? forwardSpeed : backwardSpeed) + flat_right * h * strafeSpeed;
    if (glm::length(wish) > 1e-4f) {
        const float top = std::max(v >= 0 ? forwardSpeed : backwardSpeed, strafeSpeed);
        if (glm::length(wish) > top) wish = glm::normalize(wish) * top;
    }
    wish *= run;

    // Velocities are in game units per game second: a real-time speed divides by the scale.
    vec3 vel = body_->velocity();
    if (grounded_ || airControl) {
        vel.x = wish.x / s;
        vel.z = wish.z / s;
    }
    const float dt = time().fixed_step();
    // Standing, the body does not press into the ground, so friction does not brake the walk.
    if (grounded_ && vel.y < 0) vel.y = 0;
    else vel.y -= gravity / (s * s) * dt;
    if (jump_ && grounded_) vel.y = jumpSpeed / s;
    jump_ = false;
    body_->set_velocity(vel);
}

}  // namespace eng
