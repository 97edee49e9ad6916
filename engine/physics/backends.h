#pragma once
// Bullet-side state of the physics components (engine internal). The components hold these
// behind unique_ptr so that copies (Instantiate) never share Bullet objects.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/core/math.h"
#include "engine/physics/collider_shape.h"

namespace eng {

class Collider;
class FixedJoint;
class PhysicsWorld;
class Rigidbody;
struct BodyBackend;
struct JointBackend;
struct WeldBackend;

// User pointer of every collision object we make: the components it stands for.
struct CollisionRecord {
    Rigidbody* body = nullptr;                         // the body it is or follows; null: static
    BodyBackend* body_backend = nullptr;               // same, Bullet side
    Collider* collider = nullptr;                      // the collider of a one-collider object
    const std::vector<Collider*>* children = nullptr;  // compound: child index -> collider
    bool trigger = false;
    bool dynamic = false;  // a dynamic (not kinematic) body

    // The collider hit through child or part index `index` (Bullet's m_index0/1, triangle index).
    Collider* collider_at(int index) const {
        if (children) return (index >= 0 && static_cast<size_t>(index) < children->size()) ? (*children)[index] : nullptr;
        return collider;
    }
};

// Bullet calls it for awake dynamic bodies after each step; it writes the pose to the transform.
struct BodyMotion final : btMotionState {
    BodyBackend* owner = nullptr;
    btTransform initial = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override;
    void setWorldTransform(const btTransform& t) override;
};

struct BodyBackend {
    PhysicsWorld* world = nullptr;
    Rigidbody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    BodyMotion motion;
    std::unique_ptr<btCompoundShape> compound;  // when the body has more than one collider
    std::vector<Collider*> colliders;           // non-trigger colliders that belong to the body
    std::vector<Collider*> colliders_in_shape;  // those with a shape, in compound child order
    std::vector<ColliderShape> shapes;          // their shapes (kept alive), same order
    bool has_child_colliders = false;           // some collider sits on a child object
    std::vector<Collider*> triggers;            // trigger colliders that follow the body
    std::vector<JointBackend*> joints;          // joints holding this body (either side)
    CollisionRecord record;
    btTransform com = btTransform::getIdentity();  // body frame in the object's frame
    vec3 scale{1};                                 // lossy scale the shapes were built for
    uint32_t seen_version = 0;                     // transform hierarchy version last synced
    btVector3 force{0, 0, 0};                      // pending for the next step, N
    btVector3 torque{0, 0, 0};                     // pending for the next step, N m
    bool force_pending = false;
    btVector3 pre_velocity{0, 0, 0};  // linear velocity before the solver of step `pre_step`
    int64_t pre_step = -1;
    bool has_target_position = false;
    bool has_target_rotation = false;
    vec3 target_position{0};
    quat target_rotation{1, 0, 0, 0};
    bool in_world = false;
    bool shape_dirty = true;
    bool queued = false;       // in the world's dirty list
    bool poisoned = false;     // pose or velocity non-finite or beyond the limit; kept out of the world
    bool has_shape = false;    // a shape with at least one collider
    bool fine_debris = false;  // filed in the broadphase as fine debris
    size_t slot = SIZE_MAX;    // index in the world's body list
    int world_index = -1;      // index in Bullet's list of moving bodies
};

struct ColliderBackend {
    PhysicsWorld* world = nullptr;
    Collider* component = nullptr;
    uint64_t serial = 0;             // unique per backend: contact pairs remember it
    Rigidbody* owner = nullptr;      // body whose shape holds it, or that a trigger follows
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
    ColliderShape shape;             // as built
    CollisionRecord record;
    btTransform local = btTransform::getIdentity();  // shape pose in the owner body's object frame
    vec3 scale{1};
    uint32_t seen_version = 0;  // hierarchy version (own object) or version relative to the owner
    bool in_world = false;
    bool dirty = true;
    bool queued = false;
    bool warned_concave = false;
    size_t slot = SIZE_MAX;  // index in the world's own-object list
};

struct JointBackend {
    PhysicsWorld* world = nullptr;
    FixedJoint* component = nullptr;
    WeldBackend* weld = nullptr;     // the constraint it shares; null while out of the world
    btVector3 last_force{0, 0, 0};   // its share of the last step's force on its own body, N
    btVector3 last_torque{0, 0, 0};  // its share of the last step's torque about the pivot, N m
    BodyBackend* a = nullptr;  // the joint's own body
    BodyBackend* b = nullptr;  // the connected body; null: the world
    bool dirty = true;
    bool queued = false;
    size_t slot = SIZE_MAX;  // index in the world's joint list
};

// The one Bullet constraint for all joints between the same two bodies (or a body and the world).
// Each block of a touching pair welds the other, so most pairs hold two joints; the solver then
// works on one set of rows instead of two, while each joint keeps its own limits and breaks on
// its share of the load. Its softness is divided by the number of joints, so the pair is as stiff
// as that many separate welds would be.
struct WeldBackend {
    std::unique_ptr<btFixedConstraint> constraint;
    btJointFeedback feedback{};
    BodyBackend* a = nullptr;  // the first joint's own body
    BodyBackend* b = nullptr;  // the other body; null: the world
    btTransform relative = btTransform::getIdentity();  // a's pose in b's frame (the world's) when welded
    std::vector<JointBackend*> joints;                  // the joints it carries, one or more
    size_t slot = SIZE_MAX;  // index in the world's weld list
    int world_index = -1;    // index in Bullet's constraint list
};

// Our constraints carry this user type, so a constraint made by other code in the same world
// (a benchmark's bare Bullet joints) is never taken for one of ours.
constexpr int kEngineJointType = 0x6a6f696e;

inline WeldBackend* engine_weld(btTypedConstraint* c) {
    if (c->getUserConstraintType() != kEngineJointType) return nullptr;
    return static_cast<WeldBackend*>(c->getUserConstraintPtr());
}

}  // namespace eng
