#pragma once
// The insides of PhysicsWorld, shared by its source files (engine internal).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/backends.h"
#include "engine/physics/body_pair_dispatcher.h"
#include "engine/physics/cached_axis_algorithm.h"
#include "engine/physics/contact_first_solver.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/grid_broadphase.h"
#include "engine/physics/indexed_pair_cache.h"
#include "engine/physics/near_box_algorithm.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_cache.h"

namespace eng {

struct JointBreak {
    Ref<Object> object;
    float break_force = 0;
};

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s, PhysicsWorld& w);
    ~Impl();

    Scene& scene;
    PhysicsWorld& self;
    // Bullet, in order of creation; members are destroyed in reverse (shapes before the world).
    btDefaultCollisionConfiguration config;
    NearBoxAlgorithm::CreateFunc near_boxes;
    CachedAxisAlgorithm::CreateFunc hulls{config.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE,
                                                                                   CONVEX_HULL_SHAPE_PROXYTYPE)};
    BodyPairDispatcher dispatcher{&config};
    IndexedPairCache pairs;
    GridBroadphase broadphase{&pairs};
    ContactFirstSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    ShapeCache shapes;

    std::vector<BodyBackend*> bodies;           // in the Bullet world
    std::vector<ColliderBackend*> own_objects;  // static colliders and triggers in the Bullet world
    std::vector<ColliderBackend*> triggers;     // the triggers among them
    std::vector<btPersistentManifold*> trigger_manifolds;  // scratch: this step's trigger overlaps
    btManifoldArray trigger_scratch;
    std::vector<JointBackend*> joints;          // in the Bullet world
    std::vector<std::unique_ptr<WeldBackend>> welds;  // their constraints, one per pair of bodies
    std::vector<Ref<Rigidbody>> dirty_bodies;
    std::vector<Ref<Collider>> dirty_colliders;
    std::vector<Ref<FixedJoint>> dirty_joints;
    std::vector<Ref<FixedJoint>> dormant_joints;  // waiting for their bodies
    bool retry_dormant = false;
    std::vector<BodyBackend*> forced;     // with pending forces
    std::vector<BodyBackend*> targeted;   // with MovePosition/MoveRotation targets
    std::vector<BodyBackend*> poisoned;   // found non-finite in the last step
    float floor = -100;                   // see PhysicsWorld::floor
    struct IslandCalm {
        int64_t step = -1;  // last step the entry was filled in
        int bodies = 0, calm = 0;
        bool restless = false;
    };
    std::vector<IslandCalm> islands;  // scratch, by Bullet island tag
    std::vector<BodyBackend*> moved_with_triggers;  // awake bodies with triggers to carry along
    std::vector<JointBreak> breaks;
    std::vector<JointBackend*> overloaded;  // scratch: joints found over their limits in a step
    std::vector<JointBreak> sending_breaks;
    ContactTracker contacts{dispatcher};
    int64_t step = 0;
    int64_t synced_frame = -1;
    int64_t synced_step = -1;
    uint64_t synced_poses = UINT64_MAX;  // the scene's pose changes at the last full sync
    float damping_step = 0;  // the step length the bodies' damping was computed for
    uint64_t next_serial = 1;
    size_t added_since_rebuild = 0;  // broadphase entries added since its trees were last rebuilt
    int64_t rebuild_wanted_since = -1;  // step a rebuild became due; done once the world is quiet
    int quiet_steps = 0;
    bool flushing = false;
    // Something was added, rebuilt or a trigger placed since the last Bullet step.
    bool changed = false;

    // Changes and moves made since the last step reach Bullet.
    void sync_transforms();
    void flush();
    void resolve_collider(Collider& c);
    void rebuild_body(BodyBackend& b);
    void apply_settings(BodyBackend& b);
    void add_body_to_world(BodyBackend& b);
    void remove_body_from_world(BodyBackend& b);
    void remove_own_object(ColliderBackend& c);
    void detach_from_owner(ColliderBackend& c);
    void teleport(BodyBackend& b);
    void wake_neighbours(const btCollisionObject& o);
    void place_trigger(ColliderBackend& c);
    void build_joint(FixedJoint& j);
    void drop_constraint(JointBackend& j);
    WeldBackend& weld_for(BodyBackend& a, BodyBackend* b);
    void fit_weld(WeldBackend& w);
    void remove_weld(WeldBackend& w);
    void check_joints();
    void find_trigger_manifolds();
    void rebuild_broadphase_when_quiet();
    void remove_poisoned();
    // Keeps `b`, headed for `p`, out of the world from the end of this step on, with a message.
    void keep_outside(BodyBackend& b, const btVector3& p);
    void remove_fallen();
    // Is any body in the world awake (kinematic ones that move count)?
    bool any_awake() const;
    void sleep_calm_islands();
    void queue(Rigidbody& r);
    void queue(Collider& c);
    void queue(FixedJoint& j);
};

// True when `p` lies within kWorldLimit on each axis (false for NaN).
bool inside_world(const btVector3& p);
// Logs that `o`, at `p`, is beyond the world's limit and kept out of the physics world.
void report_outside_world(const Object& o, const btVector3& p);

// Pose of a transform in the world, without scale.
btTransform world_pose(const Transform& t);
// Sum of the versions from `t` up to `stop` (excluded): changes when anything between them moves.
uint32_t relative_version(const Transform& t, const Transform* stop);
// Nearest body in the world on `o` or its parents.
Rigidbody* nearest_body(const Object* o);

// Removes `item` from `list` at `slot` by moving the last entry there (whose slot is updated).
template <class T>
void swap_remove(std::vector<T*>& list, T* item, size_t& slot) {
    if (slot >= list.size() || list[slot] != item) return;
    list[slot] = list.back();
    list[slot]->slot = slot;
    list.pop_back();
    slot = SIZE_MAX;
}

// Filter groups: which kinds of collision objects meet in the broadphase.
enum FilterGroup : int {
    kGroupDynamic = 1 << 0,
    kGroupKinematic = 1 << 1,
    kGroupStatic = 1 << 2,
    kGroupStaticTrigger = 1 << 3,
    kGroupBodyTrigger = 1 << 4,
    kGroupFineDebris = 1 << 5,  // dynamic bodies that skip each other (Rigidbody::fine_debris)
    kGroupAll = 0x3f,
    kGroupMoving = kGroupDynamic | kGroupFineDebris,
};

}  // namespace eng
