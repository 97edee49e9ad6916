// Destruction benchmarks.
//
// tower: a 10 x 10 x 15 grid of unit stone blocks on the ground, welded by the blocks' own
// joining phase, and one explosion (Hit 400, distance 6) at the foot of one face; 600 physics
// steps of 0.01 s. The same scene is then built with bare Bullet calls: the same bodies, the
// same world tuning, the joints the engine run's joining phase made (two per touching pair),
// fragments welded by the same rules, the same fragments and the same pushes. The ratio of the two step medians is what our engine and game
// code cost on top of Bullet.
//
// detail5: the frame in which one explosion breaks 100 blocks into their detail-5 fragment sets
// (about 40 pieces each), and the frame after it, whose physics step first sees the pieces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/mesh.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact_first_solver.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_cache.h"
#include "engine/services/scene_manager.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "game/register_game.h"
#include "game/settings/scenesettings.h"
#include "shared/welded_tower.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 10, kHeight = 15;
constexpr float kStep = 0.01f;
constexpr int kSettleSteps = 20;  // the joining phase is 0.15 s
constexpr int kMeasuredSteps = 600;
constexpr float kHit = 400, kDistance = 6, kDuration = 1, kMaxRadTime = 0.1f;
const btVector3 kBlast(0, 0.5f, -kSide * 0.5f - 0.5f);  // at the foot of the z = -5 face

struct Result {
    double median_ms = 0, p99_ms = 0;
    int64_t joints_broken = 0;
    int fragments = 0;
    int joints_formed = 0;
};

Result summarise(std::vector<double> steps_ms) {
    std::sort(steps_ms.begin(), steps_ms.end());
    Result r;
    r.median_ms = steps_ms[steps_ms.size() / 2];
    r.p99_ms = steps_ms[std::min(steps_ms.size() - 1, steps_ms.size() * 99 / 100)];
    return r;
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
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
        game::scenesettings::type = 0;
        game::scenesettings::debries = 10;
        engine->time().set_scale(1);
        engine->time().set_fixed_step(kStep);
        eng::Object* ground = s.create_object("Ground");
        ground->set_tag("Finish");
        ground->transform().set_position(eng::vec3(0, -0.5f, 0));
        ground->add_component<eng::BoxCollider>()->set_size(eng::vec3(60, 1, 60));
    }
    eng::Scene& scene() { return engine->scene(); }
    void frame() { engine->run_frame(kStep); }
    // One frame as Engine::run_frame runs it, timing its phases (ms): physics steps (with their
    // contact messages), frame updates (explosions, sequences), removals at the end.
    struct Phases {
        double physics = 0, update = 0, removals = 0;
        double total() const { return physics + update + removals; }
    };
    Phases timed_frame() {
        eng::Time& t = engine->time();
        eng::Scene& s = scene();
        Phases p;
        auto t0 = Clock::now();
        t.begin_frame(kStep);
        s.early_frame();
        while (t.take_physics_step()) {
            s.run_pending_starts();
            s.fixed_update();
            s.physics_step(t.fixed_step());
        }
        t.end_physics_steps();
        p.physics = ms_since(t0);
        t0 = Clock::now();
        s.update();
        s.late_update();
        p.update = ms_since(t0);
        t0 = Clock::now();
        s.process_removals();
        p.removals = ms_since(t0);
        engine->scenes().finish_frame();
        return p;
    }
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
    int joints() {
        int n = 0;
        for (eng::Object* o : scene().objects())
            for (const auto& c : o->components()) n += dynamic_cast<eng::FixedJoint*>(c.get()) != nullptr;
        return n;
    }
};

// A joint the blocks' joining phase made: block indices in grid order (-1: the world), limits.
struct Weld {
    int a = 0, b = -1;
    float force = 0, torque = 0;
};
std::vector<Weld> g_welds;

// The joints standing after the joining phase, so that the bare run can start from the same ones.
std::vector<Weld> welds_of(eng::Object& tower) {
    std::unordered_map<const eng::Rigidbody*, int> index;
    const auto& blocks = tower.transform().children();
    for (size_t i = 0; i < blocks.size(); ++i)
        index[blocks[i]->object()->get_component<eng::Rigidbody>()] = static_cast<int>(i);
    std::vector<Weld> out;
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const auto& c : blocks[i]->object()->components())
            if (auto* j = dynamic_cast<eng::FixedJoint*>(c.get()); j && !j->broken()) {
                const eng::Rigidbody* other = j->connected_body().get();
                out.push_back(Weld{static_cast<int>(i), other ? index.at(other) : -1, j->break_force(), j->break_torque()});
            }
    return out;
}

Result tower_engine() {
    Level level;
    shared::welded_tower(*level.engine, kSide, kHeight, kSide);
    for (int i = 0; i < kSettleSteps; ++i) level.frame();
    g_welds = welds_of(*level.scene().find_path("/Tower"));
    const int formed = level.joints();
    const int64_t broken_before = eng::FixedJoint::broken_count();
    level.explosion(eng::vec3(kBlast.x(), kBlast.y(), kBlast.z()), kHit, kDistance, kDuration, kMaxRadTime);
    std::vector<double> steps;
    for (int i = 0; i < kMeasuredSteps; ++i) {
        const auto t0 = Clock::now();
        level.frame();
        steps.push_back(ms_since(t0));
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
    int awake = -1;
};
Standing g_standing;

Standing tower_stands() {
    Level level;
    shared::welded_tower(*level.engine, kSide, kHeight, kSide);
    eng::Object* tower = level.scene().find_path("/Tower");
    std::vector<eng::vec3> start;
    for (const eng::Transform* b : tower->transform().children()) start.push_back(b->position());
    const int64_t broken_before = eng::FixedJoint::broken_count();
    for (int i = 0; i < kSettleSteps; ++i) level.frame();
    Standing r;
    r.joints_formed = level.joints() + static_cast<int>(eng::FixedJoint::broken_count() - broken_before);
    for (int i = 0; i < 1000; ++i) level.frame();
    const auto& blocks = tower->transform().children();
    for (size_t i = 0; i < blocks.size(); ++i) r.worst_move = std::max(r.worst_move, glm::length(blocks[i]->position() - start[i]));
    r.joints_broken = eng::FixedJoint::broken_count() - broken_before;
    r.awake = eng::PhysicsWorld::of(level.scene()).awake_body_count();
    return r;
}

// ---- the same scene in bare Bullet ----

// The Bullet world is the one the engine makes for a scene (same collision algorithms, solver
// and solver settings); everything in it is made and stepped with Bullet calls only. What the
// engine sets per body and per joint is repeated here.
constexpr float kJointErp = 0.5f, kJointCfm = 0.1f;
constexpr bool kWeldedBodiesCollide = true;
constexpr float kFriction = 0.7746f;
constexpr float kSleepLinear = 0.12f, kSleepAngular = 0.15f;
constexpr int kGroupDynamic = 1, kGroupStatic = 4, kGroupAll = 0x1f;

float angular_damping(float drag, float dt) { return 1.f - std::pow(1.f + drag * dt, -1.f / dt); }

class RawTower {
public:
    explicit RawTower(btDiscreteDynamicsWorld& world)
        : world_(world),
          dispatcher_(*world.getDispatcher()),
          broadphase_(*world.getBroadphase()),
          solver_(dynamic_cast<eng::ContactFirstSolver&>(*world.getConstraintSolver())),
          rng_(12345) {
        ground_shape_ = shapes_.box(eng::vec3(30, 0.5f, 30));
        ground_.setCollisionShape(ground_shape_.get());
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setFriction(kFriction);
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&ground_, kGroupStatic, kGroupDynamic);

        cube_ = shapes_.box(eng::vec3(0.5f));
        for (int v = 0; v < 3; ++v) {
            std::vector<Piece> set;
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
                p.offset = pieces_offset(v, k) + btVector3(centroid.x, centroid.y, centroid.z);
                set.push_back(p);
            }
            sets_.push_back(set);
        }
    }
    ~RawTower() {
        for (auto& j : joints_) world_.removeConstraint(j->c.get());
        for (auto& b : bodies_)
            if (b->alive) world_.removeRigidBody(b->body.get());
        world_.removeCollisionObject(&ground_);
    }

    // With `welds` (the engine run's joints) the blocks start from those; without, they weld
    // themselves on first contact by the same rules.
    Result run(const std::vector<Weld>& welds) {
        std::vector<Body*> blocks;
        for (int y = 0; y < kHeight; ++y)
            for (int z = 0; z < kSide; ++z)
                for (int x = 0; x < kSide; ++x)
                    blocks.push_back(add_body(cube_,
                                              btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f - kSide * 0.5f, y + 0.5f,
                                                                                                 z + 0.5f - kSide * 0.5f)),
                                              1, true, btVector3(0, 0, 0)));
        if (!welds.empty())
            for (Body* b : blocks) b->joining = false;
        for (int i = 0; i < kSettleSteps; ++i) {
            step();
            if (i == 0)
                for (const Weld& w : welds)
                    add_joint(blocks[static_cast<size_t>(w.a)], w.b < 0 ? nullptr : blocks[static_cast<size_t>(w.b)], w.force,
                              w.torque);
        }
        int formed = static_cast<int>(joints_.size());
        broken_ = 0;
        // The explosion's first update comes after the first measured step, at elapsed 0.
        explosion_step_ = step_ + 1;
        std::vector<double> steps;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            const auto t0 = Clock::now();
            step();
            steps.push_back(ms_since(t0));
        }
        Result r = summarise(steps);
        r.joints_formed = formed;
        r.joints_broken = broken_;
        for (auto& b : bodies_) r.fragments += b->alive && !b->block;
        return r;
    }

private:
    struct Body {
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        bool block = false;
        bool alive = true;
        bool joining = true;
        int born = 0;
        int joint_count = 0;
    };
    struct Joint {
        std::unique_ptr<btFixedConstraint> c;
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
        b->body->setDamping(0, angular_damping(0.05f, kStep));
        b->body->setLinearVelocity(velocity);
        owners_[b->body.get()] = b.get();
        b->block = block;
        b->born = step_;
        world_.addRigidBody(b->body.get(), kGroupDynamic, kGroupAll);
        bodies_.push_back(std::move(b));
        return bodies_.back().get();
    }

    void add_joint(Body* a, Body* b, float force_limit, float torque_limit) {
        auto j = std::make_unique<Joint>();
        const btTransform& pa = a->body->getWorldTransform();
        j->c = std::make_unique<btFixedConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                   btTransform::getIdentity(),
                                                   b ? b->body->getWorldTransform().inverse() * pa : pa);
        for (int axis = 0; axis < 6; ++axis) {
            j->c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
            j->c->setParam(BT_CONSTRAINT_STOP_CFM, kJointCfm, axis);
        }
        j->c->setJointFeedback(&j->feedback);
        j->c->setUserConstraintPtr(j.get());
        j->c->enableFeedback(true);
        world_.addConstraint(j->c.get(), !kWeldedBodiesCollide && b != nullptr);
        j->force_limit = force_limit;
        j->torque_limit = torque_limit;
        j->a = a;
        j->b = b;
        ++a->joint_count;
        j->slot = joints_.size();
        joints_.push_back(std::move(j));
    }

    void remove_joint(size_t i) {
        world_.removeConstraint(joints_[i]->c.get());
        --joints_[i]->a->joint_count;
        joints_[i] = std::move(joints_.back());
        joints_[i]->slot = i;
        joints_.pop_back();
    }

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
        for (btPersistentManifold* m : solver_.solved.manifolds) {
            if (!m->getNumContacts()) continue;
            const void* a = m->getBody0();
            const void* b = m->getBody1();
            const std::pair<const void*, const void*> key = a < b ? std::pair(a, b) : std::pair(b, a);
            now.insert(key);
            if (!touching_.count(key)) out.emplace_back(m->getBody0(), m->getBody1());
        }
        touching_.swap(now);
    }

    // The joining rules of blocks (stone to stone, the ground for earthed blocks) and fragments.
    Body* owner(const btCollisionObject* o) const {
        auto it = owners_.find(o);
        return it == owners_.end() ? nullptr : it->second;
    }

    void join(const btCollisionObject* self, const btCollisionObject* other) {
        Body* a = owner(self);
        if (!a || !a->alive || !a->joining) return;
        Body* b = owner(other);
        if (a->block) {
            float strength = 0;
            if (b && b->block) strength = 1.5f * 0.75f * uniform(0.75f, 1.25f) * 90;
            else if (!b) strength = uniform(0.6f, 1.4f) * 500;
            if (strength > 0) add_joint(a, b, strength, strength);
            return;
        }
        if (!b || !b->alive) return;
        const float cf = 0.75f, mlt = 0.70710678f;
        const bool piece = !b->block;
        const float lo = piece ? 0.25f : 0.7f, hi = piece ? 2.f : 1.3f, base = piece ? 30.f : 80.f;
        const float force_limit = uniform(lo, hi) * base * cf * mlt;
        add_joint(a, b, force_limit, uniform(lo, hi) * base * cf * mlt);
    }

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
            const btVector3 local = pose.invXform(centre);
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 q(btClamped(local.x(), -h.x(), h.x()), btClamped(local.y(), -h.y(), h.y()),
                              btClamped(local.z(), -h.z(), h.z()));
            return (q - local).length2() <= radius * radius;
        }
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

    struct Gather : btBroadphaseAabbCallback {
        const RawTower* self = nullptr;
        std::vector<Body*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (Body* b = self->owner(o); b && b->alive) out->push_back(b);
            return true;
        }
    };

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
        const float f = radius > 0 ? force * std::max(0.f, 1 - dist / radius) : force;
        if (f == 0 || dist < 1e-6f) return;
        b->body->applyCentralForce(d / dist * f);
        b->body->activate(true);
    }

    void break_block(Body* block) {
        const btTransform pose = block->body->getWorldTransform();
        const btVector3 v = block->body->getLinearVelocity();
        const std::vector<Piece>& set = sets_[static_cast<size_t>(std::uniform_int_distribution<int>(0, 2)(rng_))];
        remove_body(block);
        for (const Piece& p : set) {
            Body* f = add_body(p.shape, pose * btTransform(btQuaternion::getIdentity(), p.offset), 0.70710678f, false, v);
            f->joining = true;
        }
    }

    void explosion() {
        const float elapsed = static_cast<float>(step_ - explosion_step_) * kStep;
        if (elapsed > kDuration) return;
        const float distance = kDistance * 0.7f;
        const float t = elapsed / kMaxRadTime;
        radius_ = 0.1f + (distance - 0.1f) * std::min(t * 2.4f, 1.f);
        const float force = kHit * 1.5f * std::clamp(std::sqrt(kStep * 50), 0.f, 3.f) * std::sqrt(t);
        for (Body* b : within(kBlast, radius_)) {
            if (b->block) {
                break_block(b);
                continue;
            }
            b->joining = false;
            if (!b->joint_count) push(b, force * 0.5f, kBlast, radius_);
            push(b, force, kBlast, radius_);
        }
        // Force pulses every three steps from the second step on.
        const int since = step_ - explosion_step_;
        if (since >= 2 && (since - 2) % 3 == 0) {
            const float p = kHit * std::clamp(std::sqrt(kStep * 50), 0.5f, 2.f);
            for (Body* b : within(kBlast, radius_ * 1.8f)) push(b, p, kBlast, radius_);
        }
    }

    void step() {
        ++step_;
        solver_.solved.step = step_;
        solver_.solved.manifolds.clear();
        solver_.solved.constraints.clear();
        world_.stepSimulation(kStep, 0);
        std::vector<Joint*> broken;
        for (btTypedConstraint* c : solver_.solved.constraints) {
            auto* j = static_cast<Joint*>(c->getUserConstraintPtr());
            const float force = j->feedback.m_appliedForceBodyA.length();
            const float torque = j->feedback.m_appliedTorqueBodyA.length();
            j->feedback = btJointFeedback{};
            if (force > j->force_limit || torque > j->torque_limit) broken.push_back(j);
        }
        for (Joint* j : broken) {
            remove_joint(j->slot);
            ++broken_;
        }
        std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> began;
        new_contacts(began);
        for (auto [a, b] : began) {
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
    btDispatcher& dispatcher_;
    btBroadphaseInterface& broadphase_;
    eng::ContactFirstSolver& solver_;
    eng::ShapeCache shapes_;
    eng::TemplateLibrary templates_;
    btCollisionObject ground_;
    std::shared_ptr<btCollisionShape> ground_shape_, cube_;
    std::vector<std::vector<Piece>> sets_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::unique_ptr<Joint>> joints_;
    std::unordered_map<const btCollisionObject*, Body*> owners_;
    std::set<std::pair<const void*, const void*>> touching_;
    std::mt19937 rng_;
    int step_ = 0;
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
BENCHMARK(BM_TowerEngine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TowerStands(benchmark::State& state) {
    for (auto _ : state) g_standing = tower_stands();
    state.counters["worst_move"] = g_standing.worst_move;
    state.counters["joints_broken"] = static_cast<double>(g_standing.joints_broken);
    state.counters["awake"] = g_standing.awake;
}
BENCHMARK(BM_TowerStands)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TowerBullet(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<eng::Engine> owned_engine = eng::make_engine();
        eng::Engine& engine = *owned_engine;
        engine.set_scene(std::make_unique<eng::Scene>("bare"));
        RawTower raw(eng::PhysicsWorld::of(engine.scene()).bullet());
        g_bullet = raw.run(g_welds);
    }
    counters(state, g_bullet);
}
BENCHMARK(BM_TowerBullet)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- 100 blocks at detail 5 in one frame ----

struct Detail5 {
    double frame_ms = 0, next_ms = 0;
    Level::Phases frame, next;
    size_t shapes_built = 0;
    int fragments = 0;
};
std::vector<Detail5> g_detail5;

void BM_Detail5Frame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Level level;
        game::scenesettings::type = 5;
        // 5 x 4 x 5 blocks; the explosion waits half a metre before one face, so its first
        // frame (radius 0.1) touches nothing and its second reaches every block.
        shared::welded_tower(*level.engine, 5, 4, 5);
        for (int i = 0; i < kSettleSteps; ++i) level.frame();
        level.explosion(eng::vec3(0, 2, -3), 100, 9.3f, 1, 0.001f);
        level.frame();
        eng::ShapeCache& shapes = eng::PhysicsWorld::of(level.scene()).shapes();
        const size_t built = shapes.builds();
        Detail5 d;
        state.ResumeTiming();
        d.frame = level.timed_frame();
        state.PauseTiming();
        d.frame_ms = d.frame.total();
        d.shapes_built = shapes.builds() - built;
        d.fragments = level.scene().count_with_tag("Debries");
        d.next = level.timed_frame();
        d.next_ms = d.next.total();
        g_detail5.push_back(d);
        const int blocks_left = [&] {
            int n = 0;
            for (eng::Object* o : level.scene().objects()) n += o->get_component<game::Destructer>() != nullptr;
            return n;
        }();
        if (blocks_left != 0) state.SkipWithError("the explosion did not reach every block in its frame");
        state.ResumeTiming();
    }
    double frame = 0, next = 0;
    for (const Detail5& d : g_detail5) {
        frame += d.frame_ms;
        next += d.next_ms;
    }
    const double n = static_cast<double>(g_detail5.size());
    state.counters["frame_ms"] = frame / n;
    state.counters["next_frame_ms"] = next / n;
    state.counters["fragments"] = g_detail5.back().fragments;
    state.counters["shapes_built"] = static_cast<double>(g_detail5.back().shapes_built);
    game::scenesettings::type = 0;
}
BENCHMARK(BM_Detail5Frame)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    game::register_game();  // the bare tower reads fragment templates even when run alone
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-22s %12s %12s %14s %14s %12s\n", "tower (600 steps)", "median ms", "p99 ms", "joints formed",
                "joints broken", "fragments");
    for (auto [name, r] : {std::pair{"engine + game", &g_engine}, std::pair{"bare Bullet", &g_bullet}})
        if (r->median_ms > 0)
            std::printf("%-22s %12.3f %12.3f %14d %14lld %12d\n", name, r->median_ms, r->p99_ms, r->joints_formed,
                        static_cast<long long>(r->joints_broken), r->fragments);
    if (g_standing.awake >= 0)
        std::printf("tower left alone 10 s: worst block drift %.4f (goal <= 0.01), joints broken %lld of %d, "
                    "bodies awake %d\n",
                    g_standing.worst_move, static_cast<long long>(g_standing.joints_broken), g_standing.joints_formed,
                    g_standing.awake);
    if (g_engine.median_ms > 0 && g_bullet.median_ms > 0)
        std::printf("ratio of medians %.3f (goal <= 1.15); p99 %.2f ms (goal < 33 ms)\n",
                    g_engine.median_ms / g_bullet.median_ms, g_engine.p99_ms);
    if (!g_detail5.empty()) {
        std::vector<Detail5> runs = g_detail5;
        std::sort(runs.begin(), runs.end(), [](const Detail5& a, const Detail5& b) { return a.frame_ms < b.frame_ms; });
        const Detail5& median = runs[runs.size() / 2];
        const Detail5* worst = &runs.back();
        std::printf("100 blocks at detail 5 (%zu runs): %d fragments, shapes built in the frame %zu\n", runs.size(),
                    worst->fragments, worst->shapes_built);
        for (const auto& [name, d] : {std::pair{"median", &median}, std::pair{"worst", worst}})
            std::printf("  %s frame %.2f ms (goal < 16 ms): physics %.2f, updates %.2f, removals %.2f\n", name,
                        d->frame_ms, d->frame.physics, d->frame.update, d->frame.removals);
        std::printf("  the frame after it %.2f ms: physics %.2f, updates %.2f, removals %.2f\n", worst->next_ms,
                    worst->next.physics, worst->next.update, worst->next.removals);
    }
    return 0;
}
