#pragma once
// A dynamic or kinematic body: its colliders and those of children without a body of their own.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class PhysicsWorld;
struct BodyBackend;

// How a fast body is kept from tunnelling through thin colliders.
enum class CollisionDetection {
    Discrete = 0,               // positions at the end of each step only
    ContinuousSpeculative = 1,  // swept-sphere test along the step's motion
};

// How AddForce / AddTorque reads its value.
enum class ForceMode {
    Force = 0,           // N (N m), over the next step, scaled by mass
    Impulse = 1,         // N s (N m s), at once, scaled by mass
    VelocityChange = 2,  // m/s (rad/s), at once, ignoring mass
    Acceleration = 3,    // m/s^2 (rad/s^2), over the next step, ignoring mass
};

// Owned by its Object. Settings take effect at once; the Bullet body lives while the object is
// active and the component enabled.
class Rigidbody final : public Component {
public:
    Rigidbody();
    // Copies settings and velocities only (Instantiate), never the Bullet body.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // kg, > 0.
    float mass() const { return mass_; }
    void set_mass(float kg);
    // Linear damping per second, >= 0.
    float drag() const { return drag_; }
    void set_drag(float d);
    // Angular damping per second, >= 0.
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float d);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool g);
    // A kinematic body follows its transform (or MovePosition) and pushes dynamic ones.
    bool is_kinematic() const { return kinematic_; }
    void set_is_kinematic(bool k);
    CollisionDetection collision_detection() const { return detection_; }
    void set_collision_detection(CollisionDetection c);
    // Fine debris (the smallest fragments) never collides with other fine debris, only with
    // everything else: those pairs were most of a big collapse's cost, and a small piece sunk in
    // another is hard to see among hundreds.
    bool fine_debris() const { return fine_debris_; }
    void set_fine_debris(bool fine);

    // Centre-of-mass velocity, m/s, world axes.
    vec3 velocity() const;
    void set_velocity(const vec3& v);
    // rad/s, world axes.
    vec3 angular_velocity() const;
    void set_angular_velocity(const vec3& w);

    // Forces and accelerations add up until the next step and are applied over it; impulses and
    // velocity changes act at once. Wakes the body.
    void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
    // A force along the line from `centre` to the centre of mass: force * (1 - d / radius) within
    // the radius, nothing beyond (radius 0: full force everywhere). Negative force pulls.
    void AddExplosionForce(float force, const vec3& centre, float radius);

    bool is_sleeping() const;
    void Sleep();
    void WakeUp();

    // World position of the centre of mass (the object's origin until colliders say otherwise).
    vec3 world_center_of_mass() const;
    // Pose the body will have after the next step (kinematic bodies; dynamic ones are teleported).
    void MovePosition(const vec3& position);
    void MoveRotation(const quat& rotation);
    // Puts the body at `position` (and its transform's rotation) at once, as a placement, not a
    // motion: a kinematic body moved this way has no velocity and wakes nothing, so what it
    // touches feels no push.
    void teleport(const vec3& position);

    // Contacts and trigger overlaps between this body and `other` are skipped for the next
    // `seconds` of game time (a shot leaving its shooter). Set it before the two touch.
    void ignore_collisions_with(const Rigidbody& other, float seconds);
    // True while contacts between the two are skipped, whichever side asked.
    static bool collisions_ignored(const Rigidbody& a, const Rigidbody& b);

    // Rigidbody components alive (created and not yet removed); the HUD shows it.
    static int live_count();

    static void describe(Describe<Rigidbody>& d);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine use: the Bullet side, null while the body is out of the world.
    BodyBackend* backend_() const { return bt_.get(); }
    std::unique_ptr<BodyBackend>& backend_slot_() { return bt_; }

private:
    friend class PhysicsWorld;

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    CollisionDetection detection_ = CollisionDetection::Discrete;
    bool fine_debris_ = false;
    vec3 velocity_{0};          // kept while out of the world
    vec3 angular_velocity_{0};  // kept while out of the world
    bool counted_ = false;
    struct IgnoredBody {
        Ref<const Rigidbody> body;
        double until = 0;  // game seconds
    };
    std::vector<IgnoredBody> ignored_;  // never copied: a copy starts with no exceptions
    std::unique_ptr<BodyBackend> bt_;
};

// Weak handle to a body, as game components hold it.
using BodyRef = Ref<Rigidbody>;

}  // namespace eng
