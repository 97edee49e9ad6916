#pragma once
// A scene's Bullet world: bodies, colliders, joints, stepping, contact and trigger messages.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"

class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class FixedJoint;
class Rigidbody;
class ShapeCache;
struct RaycastHit;
struct BodyBackend;

// Owned by its Scene (a SceneSystem), made on first use. Runs on the main thread only. One
// physics_step is exactly one Bullet step of `dt`; messages go out after it, never from inside.
class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    // Tears down joints, then bodies and colliders, then shapes, then the Bullet world.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, made on first use.
    static PhysicsWorld& of(Scene& scene);
    // The scene's world, or null when it has none yet.
    static PhysicsWorld* find(const Scene& scene);

    // m/s^2; (0, -9.81, 0) by default.
    vec3 gravity() const;
    void set_gravity(const vec3& g);

    // See Physics::Raycast / Physics::OverlapSphere; `out` is cleared first.
    bool raycast(const vec3& origin, const vec3& direction, float max_distance, RaycastHit& hit,
                 uint32_t layer_mask);
    void overlap_sphere(const vec3& centre, float radius, uint32_t layer_mask, std::vector<Collider*>& out);
    // See Physics::CapsuleCast.
    bool capsule_cast(const vec3& point1, const vec3& point2, float radius, const vec3& direction, float max_distance,
                      RaycastHit& hit, const Rigidbody* ignore, uint32_t layer_mask);

    // Brings Bullet up to date with changed components and moved transforms (steps and queries
    // call it; callers rarely need to).
    void flush();

    // Dynamic bodies that fall below this height (m) are removed with their objects: something
    // that slipped through the ground would otherwise fall, and be simulated, for ever.
    float floor() const;
    void set_floor(float y);

    // Rigid bodies in the Bullet world now (awake or asleep).
    int body_count() const;
    // Of those, the ones awake.
    int awake_body_count() const;
    // Joints in the Bullet world now.
    int joint_count() const;
    // The constraints Bullet solves for them: one per pair of welded bodies (or body and world).
    int weld_count() const;
    ShapeCache& shapes();
    // The Bullet world itself (engine code: terrain, benchmarks).
    btDiscreteDynamicsWorld& bullet();

    void physics_step(float dt) override;
    void after_physics_step() override;

    // Component hooks (engine use).
    void body_enabled(Rigidbody& body);
    void body_disabled(Rigidbody& body);
    void body_settings_changed(Rigidbody& body);
    void collider_enabled(Collider& collider);
    void collider_disabled(Collider& collider);
    void collider_changed(Collider& collider);
    void joint_enabled(FixedJoint& joint);
    void joint_disabled(FixedJoint& joint);
    void joint_changed(FixedJoint& joint);
    void add_pending_force(BodyBackend& body, const vec3& force, const vec3& torque);
    void move_body(BodyBackend& body, const vec3* position, const quat* rotation);
    // Brings the body to its transform at once, with no velocity (Rigidbody::teleport).
    void place_body(BodyBackend& body);

    struct Impl;
    Impl& impl_for_engine_();

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
