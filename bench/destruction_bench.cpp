// Destruction benchmarks. Each case is compared with a run in the same process, so that the
// ratios hold on a busy machine; times of single frames are thread CPU time.
//
// tower: a 10 x 10 x 15 grid of unit stone blocks on the ground, welded by the blocks' own
// joining phase, and one explosion (Hit 400, distance 6) at the foot of one face; 600 physics
// steps of 0.01 s. The bare run is a plain Bullet world (Bullet's broadphase, solver and
// collision algorithms) tuned like ours, holding the same blocks with one weld per touching pair
// and the same blast, fragments and welding rules.
//
// detail5: one explosion breaks 100 blocks into their detail-5 fragment sets (about 40 pieces
// each) in one frame. The hitch is the total of the 30 frames after that frame, against 30 idle
// frames of the same scene plus the break frame itself.
//
// house5: the whole shipped house broken at detail 5 by one explosion; 180 frames of 1/60 s,
// against 180 idle frames of the house: the worst frame, the total and the peak memory (each run
// in a child process of its own, so the peak is the run's).
//
// stadium5: the same for the largest shipped map (the Stadium, about 2,400 blocks) on the house
// level's ground in place of the house, settled for two seconds, and one explosion that reaches
// every block.
//
// ruin: the house at detail 0 under four charges; how long after the last one until no body is
// awake, and the lowest body at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "bench/bare_bullet.h"
#include "bench/cpu_time.h"
#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/mesh.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_cache.h"
#include "engine/services/scene_manager.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "game/register_game.h"
#include "game/settings/scenesettings.h"
#include "shared/house.h"
#include "shared/welded_tower.h"

namespace {

// Both towers take their size from here: 10 x 15 x 10 makes 1500 blocks. The bare run looks welds
// up by block index, so the two towers must keep the same size and the same block order.
constexpr int kSide = 10, kHeight = 15;
constexpr float kStep = 0.01f;
// 20 steps of 0.01 s are 0.2 s, so the joining phase has been over for five steps when the welds
// are read and the blast is set off.
constexpr int kSettleSteps = 20;  // the joining phase is 0.15 s
constexpr int kMeasuredSteps = 600;
constexpr float kHit = 400, kDistance = 6, kDuration = 1, kMaxRadTime = 0.1f;
const btVector3 kBlast(0, 0.5f, -kSide * 0.5f - 0.5f);  // at the foot of the z = -5 face

// A median of zero marks a run that did not take place; main leaves such a row out of its table.
struct Result {
    double median_ms = 0, p99_ms = 0;
    int64_t joints_broken = 0;
    int fragments = 0;
    int joints_formed = 0;
};

// Takes the samples by value because it sorts them. There must be at least one; for 600 steps the
// median is entry 300 and the 99th percentile entry 594 of the sorted list.
Result summarise(std::vector<double> steps_ms) {
    std::sort(steps_ms.begin(), steps_ms.end());
    Result r;
    r.median_ms = steps_ms[steps_ms.size() / 2];
    r.p99_ms = steps_ms[std::min(steps_ms.size() - 1, steps_ms.size() * 99 / 100)];
    return r;
}

using bench::cpu_ms;
using bench::median_of;

// For the 180 frames of a house run the index is 180 * 99 / 100 = 178, which is the second slowest
// frame. An empty list gives 0.
double p99_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// Peak resident memory of this process so far, MB.
double peak_mb() {
    // Linux keeps the high-water mark of resident memory in this file as VmHWM, in kB. If the file
    // cannot be opened or the line is absent the result is 0.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024;
}

// Runs `fn` in a child process and hands back what it wrote (a plain struct), so that each run
// starts from a fresh heap and its memory peak is its own.
template <class T, class Fn>
std::optional<T> in_child(Fn fn) {
    // T crosses the pipe as raw bytes, so it must be a plain struct without pointers or owning
    // members, and small enough for one write and one read to carry it whole.
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        const T r = fn();
        const ssize_t written = write(fds[1], &r, sizeof r);
        // _exit skips the exit handlers and the flushing of stdio, so output the parent had
        // buffered before the fork is not printed a second time by the child.
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    // The parent has to give up its write end before it reads. Otherwise a child that died without
    // writing would leave the pipe open, and the read would wait for ever instead of seeing the
    // end of the data.
    close(fds[1]);
    T r{};
    // This blocks until the child has finished its run and written the result, so the runs follow
    // one another and do not compete for the machine.
    const ssize_t got = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A short read, a death by signal and a non-zero exit code all count as a failed run, so a
    // half-filled result does not reach the caller.
    if (got != static_cast<ssize_t>(sizeof r) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return r;
}

// ---- our engine ----

struct Level {
    std::unique_ptr<eng::Engine> engine;
    Level() {
        game::register_game();
        engine = eng::make_engine();
        engine->set_scene(std::make_unique<eng::Scene>("bench"));
        eng::Scene& s = engine->scene();
        auto* settings = s.create_object("Settings")->add_component<game::scenesettings>();
        // A fresh store: collision damage off, collapses on; the power is taken as given.
        settings->ExplMult = 1;
        // These two are static, so they outlast this Level and are shared by everything in the
        // process. A case that wants another detail has to set it after the constructor has run.
        game::scenesettings::type = 0;
        game::scenesettings::debries = 10;
        engine->time().set_scale(1);
        // The same length as the time frame() passes on, so that one frame stands for one physics
        // step and can be set against one step of the bare world.
        engine->time().set_fixed_step(kStep);
        eng::Object* ground = s.create_object("Ground");
        ground->set_tag("Finish");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the lowest blocks
        // stand. The bare tower's ground has the same size and place.
        ground->transform().set_position(eng::vec3(0, -0.5f, 0));
        ground->add_component<eng::BoxCollider>()->set_size(eng::vec3(60, 1, 60));
    }
    eng::Scene& scene() { return engine->scene(); }
    void frame() { engine->run_frame(kStep); }
    game::Explosion* explosion(const eng::vec3& at, float hit, float distance, float duration, float max_rad_time) {
        eng::Object* o = scene().create_object("Explosion");
        o->set_tag("Explosion");
        o->transform().set_position(at);
        auto* e = o->add_component<game::Explosion>();
        e->Hit = hit;
        e->distance = distance;
        e->duration = duration;
        e->maxRadTime = max_rad_time;
        return e;
    }
    // Walks every component of every object, which is slow; the callers use it before or after the
    // timed frames, not within them.
    int joints() {
        int n = 0;
        for (eng::Object* o : scene().objects())
            for (const auto& c : o->components()) n += dynamic_cast<eng::FixedJoint*>(c.get()) != nullptr;
        return n;
    }
};

// A joint the blocks' joining phase made: block indices in grid order (-1: the world), limits.
struct Weld {
    // Both ends index the list of blocks. A pair can appear twice, once from each block's side, as
    // (3, 7) and (7, 3).
    int a = 0, b = -1;
    float force = 0, torque = 0;
};
// Filled by tower_engine and read by BM_TowerBullet, so the engine case has to run first. If it
// was filtered out this stays empty and the bare blocks weld themselves.
std::vector<Weld> g_welds;

// The joints standing after the joining phase, so that the bare run can start from the same ones.
std::vector<Weld> welds_of(eng::Object& tower) {
    // Maps each block's body to its place among the tower's children, so that a joint's connected
    // body can be turned back into a block index.
    std::unordered_map<const eng::Rigidbody*, int> index;
    const auto& blocks = tower.transform().children();
    for (size_t i = 0; i < blocks.size(); ++i)
        index[blocks[i]->object()->get_component<eng::Rigidbody>()] = static_cast<int>(i);
    std::vector<Weld> out;
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const auto& c : blocks[i]->object()->components())
            if (auto* j = dynamic_cast<eng::FixedJoint*>(c.get()); j && !j->broken()) {
                const eng::Rigidbody* other = j->connected_body().get();
                // The ground has a collider but no Rigidbody, so a joint to it has no connected
                // body and is stored as -1. A body that is not one of the tower's blocks would
                // make at() throw.
                out.push_back(Weld{static_cast<int>(i), other ? index.at(other) : -1, j->break_force(), j->break_torque()});
            }
    return out;
}

// Builds and settles the tower, saves its welds for the bare run, and only then sets off the blast
// and times the frames. The welds must be read before the explosion, or the bare tower would start
// from a damaged one.
Result tower_engine() {
    Level level;
    shared::welded_tower(*level.engine, kSide, kHeight, kSide);
    for (int i = 0; i < kSettleSteps; ++i) level.frame();
    g_welds = welds_of(*level.scene().find_path("/Tower"));
    const int formed = level.joints();
    // The counter is static and keeps running from case to case, so only the difference between
    // two readings belongs to this run. Reading it here also leaves out what broke during
    // settling.
    const int64_t broken_before = eng::FixedJoint::broken_count();
    level.explosion(eng::vec3(kBlast.x(), kBlast.y(), kBlast.z()), kHit, kDistance, kDuration, kMaxRadTime);
    std::vector<double> steps;
    for (int i = 0; i < kMeasuredSteps; ++i) {
        const double t0 = cpu_ms();
        level.frame();
        steps.push_back(cpu_ms() - t0);
    }
    Result r = summarise(steps);
    r.joints_formed = formed;
    r.joints_broken = eng::FixedJoint::broken_count() - broken_before;
    r.fragments = level.scene().count_with_tag("Debries");
    return r;
}

// The tower left alone for ten seconds: how far its blocks drift, how many joints give way while
// it settles, and whether it falls asleep.
struct Standing {
    float worst_move = 0;
    int64_t joints_broken = 0;
    int joints_formed = 0;
    // -1 means that the case has not run; main prints its line only for zero or more.
    int awake = -1;
};
Standing g_standing;

Standing tower_stands() {
    Level level;
    shared::welded_tower(*level.engine, kSide, kHeight, kSide);
    eng::Object* tower = level.scene().find_path("/Tower");
    std::vector<eng::vec3> start;
    // Taken before the first frame, so the drift measured below includes the settling as well as
    // the ten seconds after it.
    for (const eng::Transform* b : tower->transform().children()) start.push_back(b->position());
    const int64_t broken_before = eng::FixedJoint::broken_count();
    for (int i = 0; i < kSettleSteps; ++i) level.frame();
    Standing r;
    // Joints that gave way during settling are gone from the first count, so they are added back:
    // 5000 standing and 3 broken would give 5003 formed.
    r.joints_formed = level.joints() + static_cast<int>(eng::FixedJoint::broken_count() - broken_before);
    for (int i = 0; i < 1000; ++i) level.frame();
    const auto& blocks = tower->transform().children();
    // Compares by index, which relies on the tower keeping its children in the same order while
    // nothing is destroyed.
    for (size_t i = 0; i < blocks.size(); ++i) r.worst_move = std::max(r.worst_move, glm::length(blocks[i]->position() - start[i]));
    r.joints_broken = eng::FixedJoint::broken_count() - broken_before;
    r.awake = eng::PhysicsWorld::of(level.scene()).awake_body_count();
    return r;
}

// ---- the same scene in bare Bullet ----

// Bullet's solver, noting what it solved in a step (the manifolds and joints of awake islands),
// as any game on Bullet needs for its contact messages and joint breaks.
class RecordingSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Both lists hold borrowed pointers and only grow. RawTower::step empties them before each
    // simulation step, since a pointer from an earlier step may belong to a joint or manifold that
    // has since been freed.
    std::vector<btPersistentManifold*> manifolds;
    std::vector<btTypedConstraint*> constraints;
    btScalar solveGroup(btCollisionObject** bodies, int num_bodies, btPersistentManifold** m, int num_manifolds,
                        btTypedConstraint** c, int num_constraints, const btContactSolverInfo& info, btIDebugDraw* debug,
                        btDispatcher* dispatcher) override {
        // Bullet may call this more than once in a step, for separate groups of islands, so each
        // call appends instead of replacing what the one before recorded.
        manifolds.insert(manifolds.end(), m, m + num_manifolds);
        constraints.insert(constraints.end(), c, c + num_constraints);
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, num_bodies, m, num_manifolds, c, num_constraints,
                                                               info, debug, dispatcher);
    }
};

// A plain Bullet world with our tuning (engine/physics/world_tuning.h).
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    RecordingSolver solver;
    // Declared last because it keeps pointers to the four members above: they have to exist before
    // it is built and must still exist while it is destroyed.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BareWorld() {
        bench::tune_like_engine(world);
    }
};

// What the engine sets per body and per joint, from its own constants.
using eng::kFriction, eng::kJointCfm, eng::kJointErp, eng::kSleepAngular, eng::kSleepLinear;
constexpr bool kWeldedBodiesCollide = true;
// The groups are bits, and Bullet pairs two objects only if each one's mask contains the other's
// group. Dynamic bodies accept all five bits; the ground accepts only bit 1, so it meets dynamic
// bodies alone.
constexpr int kGroupDynamic = 1, kGroupStatic = 4, kGroupAll = 0x1f;

// Bullet multiplies the spin by (1 - damping)^dt in each step, while the engine's drag divides it
// by 1 + drag * dt. Solving for the damping makes them equal: drag 0.05 at dt 0.01 gives 1 -
// 1.0005^-100, about 0.0488.
float angular_damping(float drag, float dt) { return 1.f - std::pow(1.f + drag * dt, -1.f / dt); }

class RawTower {
public:
    // The generator has a fixed seed, so every run draws the same strengths and fragment sets in
    // the same order. The BareWorld is only referred to and must outlive the tower.
    explicit RawTower(BareWorld& bare)
        : world_(bare.world), broadphase_(bare.broadphase), solver_(bare.solver), rng_(12345) {
        // Half extents, so this is the 60 x 1 x 60 ground of the engine's level.
        ground_shape_ = shapes_.box(eng::vec3(30, 0.5f, 30));
        ground_.setCollisionShape(ground_shape_.get());
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setFriction(kFriction);
        // The ground is a plain collision object without a Body, so owner() returns null for it.
        // The joining rules below rely on that to tell the ground from blocks and fragments.
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&ground_, kGroupStatic, kGroupDynamic);

        cube_ = shapes_.box(eng::vec3(0.5f));
        // Loads the three detail-0 variants of the broken cube, one of which break_block picks at
        // random.
        for (int v = 0; v < 3; ++v) {
            std::vector<Piece> set;
            // The number of pieces is not known beforehand: pieces are loaded by rising index
            // until load_mesh throws, and that ends the set.
            for (int k = 0;; ++k) {
                const std::string name = "gen/fragments/cube.meshpack#d0v" + std::to_string(v) + "p" + std::to_string(k);
                eng::MeshRef mesh;
                try {
                    mesh = eng::load_mesh(name);
                } catch (const std::exception&) {
                    break;
                }
                Piece p;
                eng::vec3 centroid;
                p.shape = shapes_.convex_hull(mesh, eng::vec3(1), centroid);
                // The hull is built around its centroid, which becomes the body's origin, so the
                // centroid is added to the piece's place in the block. Without it each piece would
                // appear shifted from where the whole block had it.
                p.offset = pieces_offset(v, k) + btVector3(centroid.x, centroid.y, centroid.z);
                set.push_back(p);
            }
            sets_.push_back(set);
        }
    }
    // The world belongs to the caller and would keep pointers to freed objects, so everything
    // still in it is taken out here, constraints before the bodies they join. Bodies that are not
    // alive have already left it.
    ~RawTower() {
        for (auto& j : joints_) world_.removeConstraint(j->c.get());
        for (auto& b : bodies_)
            if (b->alive) world_.removeRigidBody(b->body.get());
        world_.removeCollisionObject(&ground_);
    }

    // With `welds` (the engine run's joints) the blocks start from those; without, they weld
    // themselves on first contact by the same rules.
    Result run(const std::vector<Weld>& welds) {
        // Blocks are made with x running fastest, then z, then y: x 3, y 2, z 4 has index (2 * 10
        // + 4) * 10 + 3 = 243. The indices in `welds` come from the engine tower's children, so
        // the two orders must agree.
        std::vector<Body*> blocks;
        for (int y = 0; y < kHeight; ++y)
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                    blocks.push_back(add_body(cube_,
                                              btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f - kSide * 0.5f, y + 0.5f,
                                                                                                 z + 0.5f - kSide * 0.5f)),
                                              1, true, btVector3(0, 0, 0)));
        // With the welds given, the blocks must not form joints of their own on top of them.
        if (!welds.empty())
            for (Body* b : blocks) b->joining = false;
        for (int i = 0; i < kSettleSteps; ++i) {
            step();
            // The given welds go in after the first step, the same moment at which blocks that
            // weld themselves get theirs from that step's contacts.
            if (i == 0)
                for (const Weld& w : welds)
                    add_joint(blocks[static_cast<size_t>(w.a)], w.b < 0 ? nullptr : blocks[static_cast<size_t>(w.b)], w.force,
                              w.torque);
        }
        int formed = static_cast<int>(joints_.size());
        // Breaks during settling are dropped, as in the engine run, so both counts cover the
        // measured steps only.
        broken_ = 0;
        // The explosion's first update comes after the first measured step, at elapsed 0.
        explosion_step_ = step_ + 1;
        std::vector<double> steps;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            const double t0 = cpu_ms();
            step();
            steps.push_back(cpu_ms() - t0);
        }
        Result r = summarise(steps);
        r.joints_formed = formed;
        r.joints_broken = broken_;
        for (auto& b : bodies_) r.fragments += b->alive && !b->block;
        return r;
    }

private:
    // `motion` comes before `body` because the rigid body keeps a pointer to its motion state:
    // members are destroyed in reverse order, so the body goes first.
    struct Body {
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        bool block = false;
        bool alive = true;
        bool joining = true;
        int born = 0;
        // Counts only the joints in which this body is `a`, the side that made the joint. A body
        // held solely by its neighbours' joints has 0 here.
        int joint_count = 0;
    };
    struct Joint {
        std::unique_ptr<btFixedConstraint> c;
        // Bullet writes the solved force and torque straight into this member through a pointer,
        // so a Joint must stay at one address. That is why joints_ holds unique_ptrs and moves
        // only those.
        btJointFeedback feedback;
        float force_limit = 0, torque_limit = 0;
        Body* a = nullptr;
        Body* b = nullptr;
        size_t slot = 0;  // index in joints_
    };
    struct Piece {
        std::shared_ptr<btCollisionShape> shape;
        btVector3 offset;  // body origin in the block's frame
    };

    // A piece's place in its block: its template position (the hull's centroid is added on top).
    btVector3 pieces_offset(int variant, int k) {
        // Child k of the template belongs to the mesh whose name ends in p and k, so the two
        // assets must list their pieces in the same order.
        eng::Object* root = templates_.get("gen/fragments/cube_d0_v" + std::to_string(variant) + ".json");
        const eng::vec3 p = root->transform().child(k)->local_position();
        return btVector3(p.x, p.y, p.z);
    }

    Body* add_body(const std::shared_ptr<btCollisionShape>& shape, const btTransform& pose, float mass, bool block,
                   const btVector3& velocity) {
        auto b = std::make_unique<Body>();
        b->motion = std::make_unique<btDefaultMotionState>(pose);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, b->motion.get(), shape.get(), inertia);
        ci.m_friction = kFriction;
        b->body = std::make_unique<btRigidBody>(ci);
        b->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        // No linear damping; the spin gets the Bullet equivalent of a drag of 0.05.
        b->body->setDamping(0, angular_damping(0.05f, kStep));
        b->body->setLinearVelocity(velocity);
        owners_[b->body.get()] = b.get();
        b->block = block;
        b->born = step_;
        // The group and mask are given outright because Bullet's own defaults would not match the
        // bits used for the ground.
        world_.addRigidBody(b->body.get(), kGroupDynamic, kGroupAll);
        bodies_.push_back(std::move(b));
        return bodies_.back().get();
    }

    void add_joint(Body* a, Body* b, float force_limit, float torque_limit) {
        auto j = std::make_unique<Joint>();
        const btTransform& pa = a->body->getWorldTransform();
        // The frame on a is its own origin, and the frame on b is a's pose seen from b, so the two
        // coincide now and the weld holds the bodies as they stand. With b one metre further along
        // x and both unturned, b's frame sits at (-1, 0, 0). For a joint to the world it is a's
        // world pose.
        j->c = std::make_unique<btFixedConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                   btTransform::getIdentity(),
                                                   b ? b->body->getWorldTransform().inverse() * pa : pa);
        // Axes 0 to 2 are the linear ones and 3 to 5 the angular ones; a weld locks all six, so
        // all six get the same softness.
        for (int axis = 0; axis < 6; ++axis) {
            j->c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
            j->c->setParam(BT_CONSTRAINT_STOP_CFM, kJointCfm, axis);
        }
        j->c->setJointFeedback(&j->feedback);
        // step() finds constraints in the solver's list and gets from each back to its Joint
        // through this pointer, so every constraint in this world has to be made here.
        j->c->setUserConstraintPtr(j.get());
        j->c->enableFeedback(true);
        // The second argument switches off collision between the joined bodies. As
        // kWeldedBodiesCollide is true it is false here, and welded neighbours go on touching.
        world_.addConstraint(j->c.get(), !kWeldedBodiesCollide && b != nullptr);
        j->force_limit = force_limit;
        j->torque_limit = torque_limit;
        j->a = a;
        j->b = b;
        ++a->joint_count;
        j->slot = joints_.size();
        joints_.push_back(std::move(j));
    }

    // The last joint moves into the gap, so nothing has to be shifted: taking out 2 of five puts
    // joint 4 at index 2. Its slot is updated to match, and a loop over indices must look at the
    // same index again.
    void remove_joint(size_t i) {
        world_.removeConstraint(joints_[i]->c.get());
        --joints_[i]->a->joint_count;
        joints_[i] = std::move(joints_.back());
        joints_[i]->slot = i;
        joints_.pop_back();
    }

    // Takes out the joints on either side first, as their constraints refer to the body. The Body
    // itself stays in bodies_ and is only marked, because other lists may still point to it.
    void remove_body(Body* b) {
        for (size_t i = 0; i < joints_.size();)
            if (joints_[i]->a == b || joints_[i]->b == b) remove_joint(i);
            else ++i;
        world_.removeRigidBody(b->body.get());
        b->alive = false;
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    // Pairs that started touching in this step, as contact messages would report them. Like the
    // engine, only the manifolds the solver worked on (awake islands) are read.
    void new_contacts(std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>>& out) {
        std::set<std::pair<const void*, const void*>> now;
        for (btPersistentManifold* m : solver_.manifolds) {
            // A manifold exists as soon as the bounding boxes overlap, so one without contact
            // points is not a touch yet.
            if (!m->getNumContacts()) continue;
            const void* a = m->getBody0();
            const void* b = m->getBody1();
            // Bullet may name the two bodies in either order. Sorting them by address gives both
            // orders the same key, so a pair is not reported as new just because it was swapped.
            const std::pair<const void*, const void*> key = a < b ? std::pair(a, b) : std::pair(b, a);
            now.insert(key);
            if (!touching_.count(key)) out.emplace_back(m->getBody0(), m->getBody1());
        }
        // This step's pairs become the ones to compare with next time. A pair that parts, or whose
        // island falls asleep and is not solved, drops out and is reported as new when it comes
        // back.
        touching_.swap(now);
    }

    // The joining rules of blocks (stone to stone, the ground for earthed blocks) and fragments.
    Body* owner(const btCollisionObject* o) const {
        auto it = owners_.find(o);
        return it == owners_.end() ? nullptr : it->second;
    }

    // step() calls this once for each side of a new contact, so two blocks that are both still
    // joining get two joints, one owned by each.
    void join(const btCollisionObject* self, const btCollisionObject* other) {
        Body* a = owner(self);
        if (!a || !a->alive || !a->joining) return;
        Body* b = owner(other);
        if (a->block) {
            float strength = 0;
            // Block to block comes to 101.25 times a factor of 0.75 to 1.25, so about 76 to 127; a
            // joint to the ground gets 300 to 700. A block touching a fragment keeps a strength of
            // 0 and makes no joint itself.
            if (b && b->block) strength = 1.5f * 0.75f * uniform(0.75f, 1.25f) * 90;
            else if (!b) strength = uniform(0.6f, 1.4f) * 500;
            if (strength > 0) add_joint(a, b, strength, strength);
            return;
        }
        // Fragments join blocks and other fragments, but not the ground, which has no Body.
        if (!b || !b->alive) return;
        // The product with the two factors gives about 4 to 32 between fragments and about 30 to
        // 55 from a fragment to a block.
        const float cf = 0.75f, mlt = 0.70710678f;
        const bool piece = !b->block;
        const float lo = piece ? 0.25f : 0.7f, hi = piece ? 2.f : 1.3f, base = piece ? 30.f : 80.f;
        // Force and torque limits are separate draws. Drawing the first in its own statement fixes
        // their order, which C++ leaves open between function arguments, so a seed gives the same
        // joints with any compiler.
        const float force_limit = uniform(lo, hi) * base * cf * mlt;
        add_joint(a, b, force_limit, uniform(lo, hi) * base * cf * mlt);
    }

    // A fragment past its joining time loses one joint of its own each time it starts to touch the
    // ground, so a clump that lands comes apart bit by bit. Joints that other bodies made to it
    // are left alone.
    void release_on_ground(const btCollisionObject* self, const btCollisionObject* other) {
        Body* a = owner(self);
        if (!a || a->block || a->joining || other != &ground_ || !a->joint_count) return;
        for (size_t i = 0; i < joints_.size(); ++i)
            if (joints_[i]->a == a) {
                remove_joint(i);
                return;
            }
    }

    bool sphere_touches(const btVector3& centre, float radius, const btRigidBody& body) {
        const btCollisionShape& shape = *body.getCollisionShape();
        const btTransform& pose = body.getWorldTransform();
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Clamping the centre to the box gives the nearest point of the box, measured in the
            // box's own frame so that turned blocks work too. A block at (0.5, 0.5, -4.5) is 0.5
            // from the blast at z = -5.5, so radius 0.1 misses it and 1.08 reaches it.
            const btVector3 local = pose.invXform(centre);
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                              btClamped(local.z(), -h.z(), h.z()));
            return (q - local).length2() <= radius * radius;
        }
        // Any other shape here is a fragment's convex hull, which the cast below depends on. The
        // penetration solver lets the distance come out negative when the sphere overlaps the
        // hull, so zero or less means touching.
        btSphereShape sphere(radius);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(&shape), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
        in.m_transformB = pose;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        return out.m_hasResult && out.m_distance <= 0;
    }

    // Collects what the broadphase finds in a box. The ground has no owner and is skipped here.
    struct Gather : btBroadphaseAabbCallback {
        const RawTower* self = nullptr;
        std::vector<Body*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (Body* b = self->owner(o); b && b->alive) out->push_back(b);
            return true;
        }
    };

    // The broadphase cheaply narrows the search to bounding boxes and sphere_touches then decides
    // exactly. The result is a list of its own, so the caller may break blocks and add fragments
    // while going through it.
    std::vector<Body*> within(const btVector3& centre, float radius) {
        std::vector<Body*> candidates, out;
        Gather g;
        g.self = this;
        g.out = &candidates;
        const btVector3 e(radius, radius, radius);
        broadphase_.aabbTest(centre - e, centre + e, g);
        for (Body* b : candidates)
            if (sphere_touches(centre, radius, *b->body)) out.push_back(b);
        return out;
    }

    void push(Body* b, float force, const btVector3& centre, float radius) {
        btVector3 d = b->body->getCenterOfMassPosition() - centre;
        const float dist = d.length();
        // The force falls off evenly to nothing at the radius: 100 at 2.1 m of 4.2 m becomes 50. A
        // radius of zero or less means full force at any distance.
        const float f = radius > 0 ? force * std::max(0.f, 1 - dist / radius) : force;
        // A body right at the centre has no direction to be pushed in, and dividing by its
        // distance would blow up.
        if (f == 0 || dist < 1e-6f) return;
        // Bullet gathers the forces until the next simulation step and clears them afterwards.
        // Since the explosion runs at the end of step(), the push acts in the step that follows,
        // and pushes on the same body add up.
        b->body->applyCentralForce(d / dist * f);
        b->body->activate(true);
    }

    void break_block(Body* block) {
        // Pose and speed are copied before the block leaves the world, as the fragments start from
        // them. They take over the linear velocity but not the spin.
        const btTransform pose = block->body->getWorldTransform();
        const btVector3 v = block->body->getLinearVelocity();
        const std::vector<Piece>& set = sets_[static_cast<size_t>(std::uniform_int_distribution<int>(0, 2)(rng_))];
        remove_body(block);
        for (const Piece& p : set) {
            // Multiplying by the block's pose turns the offset along with the block, so the pieces
            // of a tilted block fill the same space it did.
            Body* f = add_body(p.shape, pose * btTransform(btQuaternion::getIdentity(), p.offset), 0.70710678f, false, v);
            f->joining = true;
        }
    }

    void explosion() {
        const float elapsed = static_cast<float>(step_ - explosion_step_) * kStep;
        // The blast ends after kDuration, so it works on roughly the first 100 of the 600 measured
        // steps.
        if (elapsed > kDuration) return;
        const float distance = kDistance * 0.7f;
        const float t = elapsed / kMaxRadTime;
        // The radius grows from 0.1 to 0.7 * 6 = 4.2 and is full at t = 1 / 2.4, about 0.042 s. In
        // the second update t is 0.1, which gives 0.1 + 4.1 * 0.24 = 1.08 and reaches the first
        // blocks.
        radius_ = 0.1f + (distance - 0.1f) * std::min(t * 2.4f, 1.f);
        // For this step length the clamped root is 0.71, so the force is about 424 * sqrt(t). It
        // is zero in the first update, 424 when t reaches 1, and it keeps rising until the blast
        // ends.
        const float force = kHit * 1.5f * std::clamp(std::sqrt(kStep * 50), 0.f, 3.f) * std::sqrt(t);
        for (Body* b : within(kBlast, radius_)) {
            if (b->block) {
                break_block(b);
                continue;
            }
            // A fragment or other loose body caught by the blast stops welding at once, so pieces
            // do not stick together again while they are being thrown apart.
            b->joining = false;
            // A body with no joint of its own is pushed twice, which adds up to 1.5 times the
            // force on a joined one.
            if (!b->joint_count) push(b, force * 0.5f, kBlast, radius_);
            push(b, force, kBlast, radius_);
        }
        // Force pulses every three steps from the second step on.
        const int since = step_ - explosion_step_;
        // Pulses fall on updates 2, 5, 8 and so on, each with 400 * 0.71, about 283, before the
        // falloff.
        if (since >= 2 && (since - 2) % 3 == 0) {
            const float p = kHit * std::clamp(std::sqrt(kStep * 50), 0.5f, 2.f);
            for (Body* b : within(kBlast, radius_ * 1.8f)) push(b, p, kBlast, radius_);
        }
    }

    // The order matters: joints overloaded in this step break before new contacts make joints, and
    // the explosion comes last, so its forces and fragments enter the next step.
    void step() {
        ++step_;
        solver_.manifolds.clear();
        solver_.constraints.clear();
        // With no substeps allowed Bullet advances once by exactly kStep and does not interpolate,
        // so each call does the same amount of simulated time.
        world_.stepSimulation(kStep, 0);
        // Overloaded joints are gathered first and removed afterwards, so nothing is freed while
        // the solver's list is still being read. That list holds only awake islands, so a sleeping
        // joint is not tested.
        std::vector<Joint*> broken;
        for (btTypedConstraint* c : solver_.constraints) {
            auto* j = static_cast<Joint*>(c->getUserConstraintPtr());
            const float force = j->feedback.m_appliedForceBodyA.length();
            const float torque = j->feedback.m_appliedTorqueBodyA.length();
            j->feedback = btJointFeedback{};
            if (force > j->force_limit || torque > j->torque_limit) broken.push_back(j);
        }
        for (Joint* j : broken) {
            // The slot is read at the moment of removal, since an earlier removal in this loop may
            // have moved this joint to another index.
            remove_joint(j->slot);
            ++broken_;
        }
        std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> began;
        new_contacts(began);
        for (auto [a, b] : began) {
            // A contact is reported once, but the rules depend on who is asking, so both
            // directions are tried.
            join(a, b);
            join(b, a);
            release_on_ground(a, b);
            release_on_ground(b, a);
        }
        // Blocks join for 0.15 s, fragments for 0.2 s after they appear.
        for (auto& b : bodies_)
            if (b->joining && (step_ - b->born) * kStep >= (b->block ? 0.15f : 0.2f)) b->joining = false;
        if (explosion_step_ >= 0) explosion();
    }

    btDiscreteDynamicsWorld& world_;
    btBroadphaseInterface& broadphase_;
    RecordingSolver& solver_;
    eng::ShapeCache shapes_;
    eng::TemplateLibrary templates_;
    btCollisionObject ground_;
    std::shared_ptr<btCollisionShape> ground_shape_, cube_;
    std::vector<std::vector<Piece>> sets_;
    // Entries are added but not erased while the tower exists; remove_body only marks them. That
    // keeps the Body pointers in joints_ and owners_ valid, and the address of a broken block is
    // not given to a new body.
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<Joint>> joints_;
    std::unordered_map<const btCollisionObject*, Body*> owners_;
    std::set<std::pair<const void*, const void*>> touching_;
    std::mt19937 rng_;
    int step_ = 0;
    // -1 means that no explosion is set, which keeps the blast out of the settling steps.
    int explosion_step_ = -1;
    float radius_ = 0;
    int64_t broken_ = 0;
};

Result g_engine, g_bullet;

void counters(benchmark::State& state, const Result& r) {
    state.counters["median_ms"] = r.median_ms;
    state.counters["p99_ms"] = r.p99_ms;
    state.counters["joints_formed"] = r.joints_formed;
    state.counters["joints_broken"] = static_cast<double>(r.joints_broken);
    state.counters["fragments"] = r.fragments;
}

void BM_TowerEngine(benchmark::State& state) {
    for (auto _ : state) g_engine = tower_engine();
    counters(state, g_engine);
}
// One iteration is a complete run. The time the benchmark library reports includes building and
// settling the scene, so the comparison rests on the counters and on the table main prints.
BENCHMARK(BM_TowerEngine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TowerStands(benchmark::State& state) {
    for (auto _ : state) g_standing = tower_stands();
    state.counters["worst_move"] = g_standing.worst_move;
    state.counters["joints_broken"] = static_cast<double>(g_standing.joints_broken);
    state.counters["awake"] = g_standing.awake;
}
BENCHMARK(BM_TowerStands)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TowerBullet(benchmark::State& state) {
    // One weld per touching pair: the first of the two the joining phase made.
    std::vector<Weld> single;
    std::set<std::pair<int, int>> seen;
    // minmax puts the lower index first, so (3, 7) and (7, 3) are one pair and the second is
    // dropped. Welds to the world become (-1, block) and differ from block to block.
    for (const Weld& w : g_welds)
        if (seen.insert(std::minmax(w.a, w.b)).second) single.push_back(w);
    for (auto _ : state) {
        // The world is declared before the tower, so the tower is destroyed first and can still
        // take its objects out of it.
        BareWorld bare;
        RawTower raw(bare);
        g_bullet = raw.run(single);
    }
    counters(state, g_bullet);
}
BENCHMARK(BM_TowerBullet)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- 100 blocks at detail 5 in one frame ----

struct Detail5 {
    double idle30_ms = 0, break_ms = 0, after30_ms = 0, worst_after_ms = 0, median_frame_ms = 0;
    int fragments = 0, awake_end = 0;
};
std::vector<Detail5> g_detail5;

Detail5 detail5_run() {
    Level level;
    // Has to come after the Level is built, because its constructor sets the detail back to 0.
    game::scenesettings::type = 5;
    // 5 x 4 x 5 blocks; the explosion waits half a metre before one face, so its first frame
    // (radius 0.1) touches nothing and its second reaches every block.
    shared::welded_tower(*level.engine, 5, 4, 5);
    for (int i = 0; i < kSettleSteps; ++i) level.frame();
    Detail5 d;
    std::vector<double> frames;
    // Each frame timed here also goes into `frames`, so the median frame is taken over all 62: 30
    // idle, two of the blast and 30 after it.
    auto timed = [&] {
        const double t0 = cpu_ms();
        level.frame();
        frames.push_back(cpu_ms() - t0);
        return frames.back();
    };
    for (int i = 0; i < 30; ++i) d.idle30_ms += timed();
    level.explosion(eng::vec3(0, 2, -3), 100, 9.3f, 1, 0.001f);
    // The explosion's first frame breaks nothing, so its time enters the median only; the next
    // call is the break frame.
    timed();
    d.break_ms = timed();
    // Counted right after the break, before any fragment can be cleared away in the frames that
    // follow.
    d.fragments = level.scene().count_with_tag("Debries");
    for (int i = 0; i < 30; ++i) {
        const double ms = timed();
        d.after30_ms += ms;
        d.worst_after_ms = std::max(d.worst_after_ms, ms);
    }
    d.median_frame_ms = median_of(frames);
    d.awake_end = eng::PhysicsWorld::of(level.scene()).awake_body_count();
    game::scenesettings::type = 0;
    return d;
}

void BM_Detail5Hitch(benchmark::State& state) {
    for (auto _ : state) {
        // A child per iteration keeps the heap and the static settings of one run from affecting
        // the next.
        const std::optional<Detail5> d = in_child<Detail5>(detail5_run);
        if (!d) {
            state.SkipWithError("the run failed");
            return;
        }
        g_detail5.push_back(*d);
    }
    const Detail5& last = g_detail5.back();
    state.counters["break_ms"] = last.break_ms;
    state.counters["after30_ms"] = last.after30_ms;
    state.counters["fragments"] = last.fragments;
}
// Three runs give main a median and a worst ratio, as a single hitch measurement varies from run
// to run.
BENCHMARK(BM_Detail5Hitch)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the house ----

constexpr double kHouseFrame = 1.0 / 60;

// The house level with its settings: detail `type`, every fragment kept.
std::unique_ptr<eng::Engine> house_level(int type) {
    game::register_game();
    auto engine = eng::make_engine();
    shared::load_house(*engine);
    // Written after the house is loaded, so that loading cannot overwrite them.
    game::scenesettings::type = type;
    game::scenesettings::debries = 10;
    // SS may be null when the loaded scene has no settings component.
    if (game::scenesettings::SS) game::scenesettings::SS->ExplMult = 1;
    engine->time().set_scale(1);
    return engine;
}

void boom(eng::Engine& engine, const eng::vec3& at, float hit, float distance) {
    eng::Object* o = engine.scene().create_object("Boom");
    o->set_tag("Explosion");
    o->transform().set_position(at);
    auto* e = o->add_component<game::Explosion>();
    e->Hit = hit;
    e->distance = distance;
    e->duration = 0.3f;
    e->maxRadTime = 0.1f;
}

struct House5 {
    // A run fills either the idle or the blast total, depending on its flag. The benchmark then
    // copies the idle total into the blast's result, so that one struct holds both sides of the
    // ratio.
    double idle180_ms = 0, blast180_ms = 0, worst_ms = 0, median_ms = 0, p99_ms = 0, peak_mb = 0;
    int fragments = 0, awake_end = 0;
};
std::vector<House5> g_house5;

// The largest shipped map, on the house level's ground in place of the house.
constexpr const char* kStadium = "gen/maps/landmarks_stadium.json";

House5 house5_run(bool blast, bool stadium = false) {
    auto engine = house_level(5);
    if (stadium) {
        eng::Scene& s = engine->scene();
        s.destroy(s.find_path("/House"));
        s.instantiate(*engine->templates().get(kStadium));
    }
    // 120 frames are the Stadium's two seconds; the house gets half a second.
    for (int i = 0; i < (stadium ? 120 : 30); ++i) engine->run_frame(kHouseFrame);
    House5 h;
    // At its middle, reaching every block within a few frames (the Stadium's stands ring a field
    // of about 50 x 34 m).
    if (blast) {
        if (stadium) boom(*engine, eng::vec3(0, 3, 0), 300, 45);
        else boom(*engine, eng::vec3(0, 3, 0), 300, 9);
    }
    std::vector<double> frames;
    for (int i = 0; i < 180; ++i) {
        const double t0 = cpu_ms();
        engine->run_frame(kHouseFrame);
        frames.push_back(cpu_ms() - t0);
        // Keeps the highest count, as fragments may disappear before the last frame. It is taken
        // after the clock is read, so the counting is not in the frame's time.
        h.fragments = std::max(h.fragments, engine->scene().count_with_tag("Debries"));
    }
    for (double f : frames) (blast ? h.blast180_ms : h.idle180_ms) += f;
    h.worst_ms = *std::max_element(frames.begin(), frames.end());
    h.median_ms = median_of(frames);
    h.p99_ms = p99_of(frames);
    // The peak covers the whole process, so loading and settling are in it as well as the 180
    // frames.
    h.peak_mb = peak_mb();
    h.awake_end = eng::PhysicsWorld::of(engine->scene()).awake_body_count();
    game::scenesettings::type = 0;
    return h;
}

void BM_House5(benchmark::State& state) {
    for (auto _ : state) {
        // Idle and blast run in separate children, so the memory peak reported with the blast owes
        // nothing to the idle run.
        const std::optional<House5> idle = in_child<House5>([] { return house5_run(false); });
        std::optional<House5> blast = in_child<House5>([] { return house5_run(true); });
        if (!idle || !blast) {
            state.SkipWithError("the run failed");
            return;
        }
        blast->idle180_ms = idle->idle180_ms;
        g_house5.push_back(*blast);
    }
    const House5& last = g_house5.back();
    state.counters["worst_ms"] = last.worst_ms;
    state.counters["peak_mb"] = last.peak_mb;
    state.counters["ratio"] = last.blast180_ms / last.idle180_ms;
}
BENCHMARK(BM_House5)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<House5> g_stadium5;

void BM_Stadium5(benchmark::State& state) {
    for (auto _ : state) {
        // The second argument swaps the house for the Stadium; the rest of the measurement is the
        // same as for the house.
        const std::optional<House5> idle = in_child<House5>([] { return house5_run(false, true); });
        std::optional<House5> blast = in_child<House5>([] { return house5_run(true, true); });
        if (!idle || !blast) {
            state.SkipWithError("the run failed");
            return;
        }
        blast->idle180_ms = idle->idle180_ms;
        g_stadium5.push_back(*blast);
    }
    const House5& last = g_stadium5.back();
    state.counters["worst_ms"] = last.worst_ms;
    state.counters["peak_mb"] = last.peak_mb;
    state.counters["ratio"] = last.blast180_ms / last.idle180_ms;
}
BENCHMARK(BM_Stadium5)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the ruin ----

struct Ruin {
    double asleep_after_s = -1;  // game seconds after the last charge until no body was awake
    int awake_at_10s = 0, awake_end = 0, bodies_end = 0;
    float lowest_y = 0;
    double idle_step_ms = 0;  // median frame of the last second (asleep, when it fell asleep)
};
Ruin g_ruin;

Ruin ruin_run() {
    auto engine = house_level(0);
    for (int i = 0; i < 30; ++i) engine->run_frame(kHouseFrame);
    // Two charges at the door, two at the back corners, half a second apart.
    const eng::vec3 at[4] = {eng::vec3(0, 1, -3.5f), eng::vec3(1.5f, 2, -3.5f), eng::vec3(-3, 1, 3), eng::vec3(3, 1, 3)};
    // Each charge is followed by 30 frames, half a second, and so is the last one. That is why
    // half a second is added when the time to sleep is worked out below.
    for (const eng::vec3& p : at) {
        boom(*engine, p, 400, 5);
        for (int i = 0; i < 30; ++i) engine->run_frame(kHouseFrame);
    }
    Ruin r;
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(engine->scene());
    std::vector<double> frames;
    // 3600 frames are 60 s; a ruin that is still moving then keeps -1 as its time.
    const int max_frames = 60 * 60;
    // The first frame with no body awake. The loop goes on for 120 frames beyond it but to frame
    // 600 at least: asleep at 300 it stops at 600, asleep at 900 it stops at 1020.
    int asleep_frame = -1;
    for (int i = 1; i <= max_frames; ++i) {
        const double t0 = cpu_ms();
        engine->run_frame(kHouseFrame);
        frames.push_back(cpu_ms() - t0);
        const int awake = world.awake_body_count();
        if (i == 600) r.awake_at_10s = awake;
        if (awake == 0 && r.asleep_after_s < 0) {
            // The frame number counts from the end of the last wait: frame 300 is 5 s, plus the
            // half second before the loop, so 5.5 s after the last charge. Only the first such
            // frame is kept, even if something wakes later.
            r.asleep_after_s = i * kHouseFrame + 0.5;
            asleep_frame = i;
        }
        // Two more seconds once asleep, the last of which is timed as the idle frame.
        if (asleep_frame >= 0 && i >= std::max(600, asleep_frame + 120)) break;
    }
    r.awake_end = world.awake_body_count();
    r.bodies_end = world.body_count();
    r.lowest_y = 1e9f;
    for (eng::Object* o : engine->scene().objects())
        if (o->get_component<eng::Rigidbody>()) r.lowest_y = std::min(r.lowest_y, o->transform().position().y);
    // The last 60 frames are one second. The loop runs for at least 600 frames, so there are
    // enough of them.
    r.idle_step_ms = median_of(std::vector<double>(frames.end() - 60, frames.end()));
    return r;
}

void BM_RuinSleeps(benchmark::State& state) {
    for (auto _ : state) {
        const std::optional<Ruin> r = in_child<Ruin>(ruin_run);
        if (!r) {
            state.SkipWithError("the run failed");
            return;
        }
        g_ruin = *r;
    }
    state.counters["asleep_after_s"] = g_ruin.asleep_after_s;
    state.counters["awake_at_10s"] = g_ruin.awake_at_10s;
    state.counters["lowest_y"] = g_ruin.lowest_y;
}
BENCHMARK(BM_RuinSleeps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    game::register_game();  // the bare tower reads fragment templates even when run alone
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-22s %12s %12s %14s %14s %12s\n", "tower (600 steps)", "median ms", "p99 ms", "joints formed",
                "joints broken", "fragments");
    // The rows point at the global results, and a case left out by the command-line filter is
    // skipped.
    for (auto [name, r] : {std::pair{"engine + game", &g_engine}, std::pair{"bare Bullet", &g_bullet}})
        if (r->median_ms > 0)
            std::printf("%-22s %12.3f %12.3f %14d %14lld %12d\n", name, r->median_ms, r->p99_ms, r->joints_formed,
                        static_cast<long long>(r->joints_broken), r->fragments);
    if (g_standing.awake >= 0)
        std::printf("tower left alone 10 s: worst block drift %.4f (goal <= 0.01), joints broken %lld of %d, "
                    "bodies awake %d\n",
                    g_standing.worst_move, static_cast<long long>(g_standing.joints_broken), g_standing.joints_formed,
                    g_standing.awake);
    // The ratio needs both towers, so it is printed only when both cases ran.
    if (g_engine.median_ms > 0 && g_bullet.median_ms > 0)
        std::printf("tower: median %.2fx, p99 %.2fx the bare tower (one weld per pair; goal p99 <= 0.6x)\n",
                    g_engine.median_ms / g_bullet.median_ms, g_engine.p99_ms / g_bullet.p99_ms);
    if (!g_detail5.empty()) {
        std::vector<double> ratio, worst;
        for (const Detail5& d : g_detail5) {
            // The allowance is three times the idle cost plus the break frame: 30 ms idle, 60 ms
            // for the break and 120 ms after give 120 / 150 = 0.8, which is within the goal.
            ratio.push_back(d.after30_ms / (3 * d.idle30_ms + d.break_ms));
            worst.push_back(d.worst_after_ms / d.median_frame_ms);
        }
        const Detail5& d = g_detail5.back();
        std::printf("100 blocks at detail 5 (%zu runs, last: %d fragments, %d awake at the end):\n", g_detail5.size(),
                    d.fragments, d.awake_end);
        std::printf("  last run: 30 idle frames %.1f ms, break frame %.1f ms, 30 frames after %.1f ms (worst %.1f)\n",
                    d.idle30_ms, d.break_ms, d.after30_ms, d.worst_after_ms);
        std::printf("  30 frames after / (3 x 30 idle + break): median %.2f, worst %.2f (goal <= 1)\n", median_of(ratio),
                    *std::max_element(ratio.begin(), ratio.end()));
        std::printf("  worst frame after / median frame: median %.1fx, worst %.1fx (goal <= 3)\n", median_of(worst),
                    *std::max_element(worst.begin(), worst.end()));
    }
    // Both maps fill the same struct, so one loop prints them, using the last run of each.
    for (auto [name, runs] : {std::pair{"house", &g_house5}, std::pair{"Stadium", &g_stadium5}}) {
        if (runs->empty()) continue;
        const House5& h = runs->back();
        std::printf("%s at detail 5: %d fragments at most, %d awake at the end; worst frame %.1f ms (goal <= 100), "
                    "median %.1f, p99 %.1f; peak %.0f MB (goal < 600)\n",
                    name, h.fragments, h.awake_end, h.worst_ms, h.median_ms, h.p99_ms, h.peak_mb);
        std::printf("  180 frames %.0f ms against %.0f ms idle: %.1fx (goal <= 6)\n", h.blast180_ms, h.idle180_ms,
                    h.blast180_ms / h.idle180_ms);
    }
    // A ruin that ran has bodies left, so zero bodies means that the case was not run or failed.
    if (g_ruin.bodies_end > 0)
        std::printf("ruin after four charges: asleep %.1f s after the last (goal <= 10; -1: not within 60 s), awake at "
                    "10 s %d, at the end %d of %d; lowest body y %.2f; frame at the end %.3f ms (goal < 1)\n",
                    g_ruin.asleep_after_s, g_ruin.awake_at_10s, g_ruin.awake_end, g_ruin.bodies_end, g_ruin.lowest_y,
                    g_ruin.idle_step_ms);
    // The goals are only printed beside the figures; missing one does not change the exit code.
    return 0;
}
