#include "engine/control/first_person_controller.h"

#include <algorithm>

#include "engine/control/capsule_mover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
// Below this the game counts as stopped (the game speed's own threshold).
constexpr float kStoppedScale = 0.005f;

float across(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }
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
    RUBBLE_FIELD(d, stepOffset);
    RUBBLE_FIELD(d, airControl);
    RUBBLE_FIELD(d, mouseLook);
}

void FirstPersonController::Awake() {
    body_ = get_component<Rigidbody>();
    capsule_ = get_component<CapsuleCollider>();
    if (!body_ || !capsule_)
        log_warning(object()->path() + ": FirstPersonController needs a Rigidbody and a CapsuleCollider on its object;"
                                       " it only looks around");
    // Gravity and every move are ours, in real time; nothing pushes the player but its keys.
    if (body_) {
        body_->set_use_gravity(false);
        body_->set_is_kinematic(true);
    }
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

CapsuleMover FirstPersonController::mover() const {
    const vec3 scale = transform().lossy_scale();
    CapsuleMover m;
    m.self = body_;
    m.radius = capsule_->radius() * std::max(scale.x, scale.z);
    m.half_segment = std::max(capsule_->height() * 0.5f * scale.y - m.radius, 0.f);
    return m;
}

vec3 FirstPersonController::capsule_centre() const { return transform().transform_point(capsule_->center()); }

void FirstPersonController::ground_check(const CapsuleMover& m, const vec3& centre) {
    vec3 n(0);
    m.free_distance(centre, vec3(0, -1, 0), groundCheckDistance, &n);
    grounded_ = n.y >= CapsuleMover::kGroundNormalY;
}

vec3 FirstPersonController::walk_and_fall(const CapsuleMover& m, vec3 centre, float real_dt) {
    const vec3 walk(velocity_.x * real_dt, 0, velocity_.z * real_dt);
    if (grounded_ && velocity_.y <= 0) {
        vec3 to = m.slide(centre, walk, true);
        if (across(to, centre) < glm::length(walk) - 1e-4f) {
            // Blocked: the same walk a step higher gets over stairs and rubble.
            const float lift = m.free_distance(centre, vec3(0, 1, 0), stepOffset);
            const vec3 high = m.slide(centre + vec3(0, lift, 0), walk, true);
            if (across(high, centre) > across(to, centre) + 1e-4f) to = high;
        }
        // Down again and as much as a step more, so that the feet follow steps and slopes down
        // instead of hopping off them; off an edge or onto a steep slope it falls from where it stood.
        const float lifted = std::max(to.y - centre.y, 0.f);
        vec3 n(0);
        const float drop = m.free_distance(to, vec3(0, -1, 0), lifted + stepOffset, &n);
        to.y -= n.y >= CapsuleMover::kGroundNormalY ? drop : std::min(lifted, drop);
        return to;
    }
    centre = m.slide(centre, walk, true);
    CapsuleMover::Contacts met;
    centre = m.slide(centre, vec3(0, velocity_.y * real_dt, 0), false, &met);
    if ((met.ground && velocity_.y < 0) || (met.ceiling && velocity_.y > 0)) velocity_.y = 0;
    return centre;
}

void FirstPersonController::FixedUpdate() {
    if (!body_ || !capsule_) return;
    const float s = time().scale();
    const CapsuleMover m = mover();
    const vec3 centre = capsule_centre();
    ground_check(m, centre);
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

    if (grounded_ || airControl) {
        velocity_.x = wish.x;
        velocity_.z = wish.z;
    }
    // The real time this physics step stands for.
    const float real_dt = time().fixed_step() / s;
    if (grounded_ && velocity_.y <= 0) velocity_.y = 0;
    else velocity_.y -= gravity * real_dt;
    if (jump_ && grounded_) velocity_.y = jumpSpeed;
    jump_ = false;
    const vec3 to = walk_and_fall(m, centre, real_dt);
    // Placed, not moved: in slow motion a person's pace is many times that in game time, and a
    // body moved at that speed would hit whatever it touches with it.
    body_->teleport(transform().position() + (to - centre));
}

}  // namespace eng
