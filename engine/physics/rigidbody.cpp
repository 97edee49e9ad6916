/*
 * Keeps a body's settings and velocities in plain fields and passes changes on to its Bullet body
 * while one exists. Enabling the component hands it to the scene's PhysicsWorld; disabling saves
 * the live velocities and takes it out again. In between, bt_ is the link: setting changes go
 * through the world, while velocities, impulses and sleep act on the Bullet body directly. Forces
 * and accelerations are queued in the world for the next step. Without a backend, settings and
 * velocities are only stored, pose changes go to the transform, and pushes are dropped.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/type_registry.h"
#include "engine/core/object.h"
#include "engine/physics/backends.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {
// Counts the bodies whose counted_ is set. That flag pairs each increment in Awake with a single
// decrement, in OnDestroy or else in the destructor, whichever comes first.
int g_live = 0;

// Settings from files and UI may be anything; a bad one is reported and the old value kept.
bool valid_amount(const Component& c, const char* key, float v, bool above_zero) {
    // NaN and both infinities fail isfinite, so the sign test sees ordinary numbers only. Zero
    // passes for the two drags but not for mass.
    if (std::isfinite(v) && (above_zero ? v > 0 : v >= 0)) return true;
    const std::string where = c.object() ? c.object()->path() + ": " : std::string();
    log_warning(where + "Rigidbody " + key + " must be a finite number " + (above_zero ? "above 0" : "of 0 or more") +
                ", got " + std::to_string(v) + "; the old value is kept");
    return false;
}
}  // namespace

Rigidbody::Rigidbody() = default;

// Velocities are read through the getters because the fields of a simulated body may be out of
// date; Bullet has the current ones. What is not listed keeps its default: the copy has no
// backend, no ignored bodies, and is not counted until its own Awake.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angular_drag_(other.angular_drag_),
      use_gravity_(other.use_gravity_),
      kinematic_(other.kinematic_),
      detection_(other.detection_),
      fine_debris_(other.fine_debris_),
      velocity_(other.velocity()),
      angular_velocity_(other.angular_velocity()) {}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while it still has a backend, so the world does not keep a pointer
    // to a dead component.
    if (bt_ && bt_->world) bt_->world->body_disabled(*this);
    if (counted_) --g_live;
}

int Rigidbody::live_count() { return g_live; }

void Rigidbody::ignore_collisions_with(const Rigidbody& other, float seconds) {
    // Written as !(seconds >= 0) so that NaN is refused along with negative times; infinity needs
    // the second test.
    RUBBLE_WARN_RETURN_IF(!(seconds >= 0) || !std::isfinite(seconds),
                          object()->path() + ": time to ignore collisions " + std::to_string(seconds) +
                              " is not a finite number of seconds, ignored");
    const double now = time().game();
    // Drop what ran out or went, so the list stays as short as the shots in flight.
    std::erase_if(ignored_, [&](const IgnoredBody& e) { return e.until <= now || !e.body || e.body.get() == &other; });
    // Any earlier entry for `other` is gone by now, so a new call replaces the old time, even with
    // a shorter one. With 0 seconds the entry has already run out, which in effect ends the
    // exception.
    if (&other != this) ignored_.push_back(IgnoredBody{Ref<const Rigidbody>(&other), now + seconds});
}

bool Rigidbody::collisions_ignored(const Rigidbody& a, const Rigidbody& b) {
    // Bodies with no exceptions leave here without reading the clock or searching a list.
    if (a.ignored_.empty() && b.ignored_.empty()) return false;
    const double now = time().game();
    const auto listed = [now](const Rigidbody& side, const Rigidbody& other) {
        return std::any_of(side.ignored_.begin(), side.ignored_.end(),
                           [&](const IgnoredBody& e) { return e.until > now && e.body.get() == &other; });
    };
    // An exception is stored only on the body that asked for it, so both lists have to be
    // searched.
    return listed(a, b) || listed(b, a);
}

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.property("mass", &Rigidbody::mass, &Rigidbody::set_mass);
    d.property("drag", &Rigidbody::drag, &Rigidbody::set_drag);
    d.property("angularDrag", &Rigidbody::angular_drag, &Rigidbody::set_angular_drag);
    d.property("useGravity", &Rigidbody::use_gravity, &Rigidbody::set_use_gravity);
    d.property("isKinematic", &Rigidbody::is_kinematic, &Rigidbody::set_is_kinematic);
    d.property("collisionDetection", &Rigidbody::collision_detection, &Rigidbody::set_collision_detection);
    RUBBLE_METHOD(d, Sleep);
    RUBBLE_METHOD(d, WakeUp);
}

void Rigidbody::Awake() {
    if (!counted_) {
        counted_ = true;
        ++g_live;
    }
}

void Rigidbody::OnEnable() { PhysicsWorld::of(scene()).body_enabled(*this); }

void Rigidbody::OnDisable() {
    if (bt_) {
        // Both getters read from Bullet while the body exists, so they must run before
        // body_disabled. Afterwards they fall back to these fields.
        velocity_ = velocity();
        angular_velocity_ = angular_velocity();
        bt_->world->body_disabled(*this);
    }
}

void Rigidbody::OnDestroy() {
    if (counted_) {
        counted_ = false;
        --g_live;
    }
}

void Rigidbody::set_mass(float kg) {
    if (!valid_amount(*this, "mass", kg, true)) return;
    mass_ = kg;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_drag(float d) {
    if (!valid_amount(*this, "drag", d, false)) return;
    drag_ = d;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_angular_drag(float d) {
    if (!valid_amount(*this, "angularDrag", d, false)) return;
    angular_drag_ = d;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_use_gravity(bool g) {
    if (g == use_gravity_) return;
    use_gravity_ = g;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_is_kinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_collision_detection(CollisionDetection c) {
    // An enum read from a number can hold a value outside the named ones, hence the test against
    // both.
    RUBBLE_WARN_RETURN_IF(c != CollisionDetection::Discrete && c != CollisionDetection::ContinuousSpeculative,
                          "Rigidbody collisionDetection must be 0 (discrete) or 1 (continuous speculative), ignored");
    detection_ = c;
    if (bt_) bt_->world->body_settings_changed(*this);
}

void Rigidbody::set_fine_debris(bool fine) {
    if (fine == fine_debris_) return;
    fine_debris_ = fine;
    if (bt_) bt_->world->body_settings_changed(*this);
}

vec3 Rigidbody::velocity() const {
    if (bt_ && bt_->body) return to_glm(bt_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::set_velocity(const vec3& v) {
    velocity_ = v;
    // A kinematic body gets its motion from its pose, so here only the stored value changes.
    // Setting zero does not wake the body, so clearing the velocity of a resting one leaves it
    // asleep.
    if (bt_ && bt_->body && !kinematic_) {
        bt_->body->setLinearVelocity(to_bt(v));
        if (v != vec3(0)) bt_->body->activate(true);
    }
}

vec3 Rigidbody::angular_velocity() const {
    if (bt_ && bt_->body) return to_glm(bt_->body->getAngularVelocity());
    return angular_velocity_;
}

void Rigidbody::set_angular_velocity(const vec3& w) {
    angular_velocity_ = w;
    if (bt_ && bt_->body && !kinematic_) {
        bt_->body->setAngularVelocity(to_bt(w));
        if (w != vec3(0)) bt_->body->activate(true);
    }
}

void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
    RUBBLE_WARN_RETURN_IF(!finite(force), (object() ? object()->path() : std::string("?")) +
                                              ": AddForce with a non-finite value, ignored");
    // A push on a kinematic body, or on one without a Bullet body, is lost: it is not kept for
    // later.
    if (!bt_ || !bt_->body || kinematic_) return;
    btRigidBody& b = *bt_->body;
    switch (mode) {
    case ForceMode::Force:
        bt_->world->add_pending_force(*bt_, force, vec3(0));
        break;
    case ForceMode::Acceleration:
        // Multiplying by mass cancels the division in the step: 5 m/s^2 on a 2 kg body is queued
        // as 10 N.
        bt_->world->add_pending_force(*bt_, force * mass_, vec3(0));
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(to_bt(force));
        break;
    case ForceMode::VelocityChange:
        // The linear factor zeroes the change along locked axes. Mass plays no part here, while
        // the impulse above is divided by it: 6 N s on 2 kg adds 3 m/s.
        b.setLinearVelocity(b.getLinearVelocity() + to_bt(force) * b.getLinearFactor());
        break;
    }
    // Bullet does not move a sleeping body, so a queued force would have no effect without this.
    b.activate(true);
}

// The angular twin of AddForce, with the inertia tensor in place of mass. About an axis with
// inertia 2 kg m^2, an acceleration of 3 rad/s^2 is queued as 6 N m.
void Rigidbody::AddTorque(const vec3& torque, ForceMode mode) {
    RUBBLE_WARN_RETURN_IF(!finite(torque), (object() ? object()->path() : std::string("?")) +
                                               ": AddTorque with a non-finite value, ignored");
    if (!bt_ || !bt_->body || kinematic_) return;
    btRigidBody& b = *bt_->body;
    switch (mode) {
    case ForceMode::Force:
        bt_->world->add_pending_force(*bt_, vec3(0), torque);
        break;
    case ForceMode::Acceleration: {
        // Scaled by the inertia so that the angular acceleration is as given.
        const btVector3 t = b.getInvInertiaTensorWorld().inverse() * to_bt(torque);
        bt_->world->add_pending_force(*bt_, vec3(0), to_glm(t));
        break;
    }
    case ForceMode::Impulse:
        b.applyTorqueImpulse(to_bt(torque));
        break;
    case ForceMode::VelocityChange:
        b.setAngularVelocity(b.getAngularVelocity() + to_bt(torque) * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const vec3& centre, float radius) {
    RUBBLE_WARN_RETURN_IF(!std::isfinite(force) || !finite(centre) || !std::isfinite(radius),
                          "AddExplosionForce with a non-finite value, ignored");
    if (!bt_ || !bt_->body || kinematic_) return;
    const vec3 com = world_center_of_mass();
    const vec3 d = com - centre;
    const float dist = glm::length(d);
    float size = force;
    if (radius > 0) {
        // Past the radius the factor below would turn negative and make a push into a pull. Inside
        // it the fall-off is linear: force 100 with radius 10 gives 75 N at a distance of 2.5.
        if (dist >= radius) return;
        size = force * (1 - dist / radius);
    }
    // At the centre itself there is no direction to push along.
    if (dist < 1e-6f) return;
    AddForce(d / dist * size, ForceMode::Force);
}

bool Rigidbody::is_sleeping() const {
    if (!bt_ || !bt_->body) return false;
    return !bt_->body->isActive();
}

void Rigidbody::Sleep() {
    if (!bt_ || !bt_->body) return;
    btRigidBody& b = *bt_->body;
    // Velocities are cleared before the state changes, so a body woken later starts from rest
    // instead of resuming its old motion.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (bt_ && bt_->body) bt_->body->activate(true);
}

vec3 Rigidbody::world_center_of_mass() const {
    if (bt_ && bt_->body) {
        // A transform moved since the last step has not reached Bullet yet; flushing first makes
        // the answer match the current pose.
        bt_->world->flush();
        return to_glm(bt_->body->getCenterOfMassPosition());
    }
    return transform().position();
}

void Rigidbody::MovePosition(const vec3& position) {
    RUBBLE_WARN_RETURN_IF(!finite(position), "MovePosition with a non-finite value, ignored");
    // The null pointer tells move_body which half of the pose to leave alone; MoveRotation passes
    // the opposite pair.
    if (bt_) bt_->world->move_body(*bt_, &position, nullptr);
    else transform().set_position(position);
}

void Rigidbody::teleport(const vec3& position) {
    RUBBLE_WARN_RETURN_IF(!finite(position), "teleport with a non-finite value, ignored");
    // The transform is written first because place_body takes the pose from it. With no body in
    // the world, this write is all that happens.
    transform().set_position(position);
    if (bt_ && bt_->in_world) bt_->world->place_body(*bt_);
}

void Rigidbody::MoveRotation(const quat& rotation) {
    RUBBLE_WARN_RETURN_IF(!finite(rotation), "MoveRotation with a non-finite value, ignored");
    if (bt_) bt_->world->move_body(*bt_, nullptr, &rotation);
    else transform().set_rotation(rotation);
}

}  // namespace eng
