// Physics benchmarks.
//
// query/N: one OverlapSphere of radius 3 and one downward raycast among N resting bodies
// (1k, 5k, 20k boxes on a grid, all asleep). The broadphase keeps the cost of a query nearly flat
// as N grows (the goal: less than 2x from 1k to 20k).
//
// pile: 8000 loose cubes of half-extent 0.15 dropped in a heap on the ground, 600 steps of
// 0.02 s, through our engine and then through a plain Bullet world (Bullet's own broadphase,
// solver and box contacts) tuned like ours: the same iterations, warm starting, split impulses,
// sleep thresholds and damping. The ratio of the two is what our layer costs on top of Bullet.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/bare_bullet.h"

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "shared/ball_pit.h"

namespace {

using Clock = std::chrono::steady_clock;
using eng::vec3;

constexpr float kStep = 0.02f;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// An engine with one empty scene and a static ground whose top is y = 0.
struct World {
    std::unique_ptr<eng::Engine> engine = eng::make_engine();
    explicit World(float ground_size) {
        engine->set_scene(std::make_unique<eng::Scene>("bench"));
        engine->time().set_scale(1);
        engine->time().set_fixed_step(kStep);
        eng::Object* g = scene().create_object("Ground");
        g->transform().set_position(vec3(0, -0.5f, 0));
        g->add_component<eng::BoxCollider>()->set_size(vec3(ground_size, 1, ground_size));
    }
    eng::Scene& scene() { return engine->scene(); }
    eng::PhysicsWorld& physics() { return eng::PhysicsWorld::of(scene()); }
    void steps(int n) {
        const int64_t target = engine->time().physics_steps() + n;
        while (engine->time().physics_steps() < target) engine->run_frame(kStep);
    }
    eng::Object* box(const vec3& p, float half) {
        eng::Object* o = scene().create_object("Box");
        o->transform().set_position(p);
        o->add_component<eng::BoxCollider>()->set_size(vec3(2 * half));
        o->add_component<eng::Rigidbody>();
        return o;
    }
};

// ---- queries among resting bodies ----

constexpr float kSpacing = 1.5f;

// N boxes of 0.5 on a square grid at a constant density, settled and asleep.
struct RestingField {
    int n;
    float side;
    World world;
    explicit RestingField(int count)
        : n(count), side(std::ceil(std::sqrt(static_cast<float>(count))) * kSpacing), world(side + 10) {
        const int per_row = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; i < count; ++i)
            world.box(vec3((i % per_row) * kSpacing - side / 2, 0.25f, (i / per_row) * kSpacing - side / 2), 0.25f);
        world.steps(300);
    }
    // Query points spread over the field, the same 4096 for every N, whatever the iteration count
    // (in single precision the sequence would collapse onto a few points after a million).
    vec3 point(int i) const {
        const double k = static_cast<double>(i % 4096);
        const double u = std::fmod(k * 0.6180339887, 1.0), v = std::fmod(k * 0.4142135624, 1.0);
        return vec3(static_cast<float>((u - 0.5) * side * 0.8), 0.25f, static_cast<float>((v - 0.5) * side * 0.8));
    }
};

std::unique_ptr<RestingField> g_field;

RestingField& field(int n) {
    if (!g_field || g_field->n != n) {
        g_field.reset();
        g_field = std::make_unique<RestingField>(n);
    }
    return *g_field;
}

void BM_OverlapSphere(benchmark::State& state) {
    RestingField& f = field(static_cast<int>(state.range(0)));
    std::vector<eng::Collider*> out;
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        f.world.physics().overlap_sphere(f.point(i++), 3, eng::kAllLayers, out);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["awake"] = f.world.physics().awake_body_count();
    state.counters["hits"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Raycast(benchmark::State& state) {
    RestingField& f = field(static_cast<int>(state.range(0)));
    eng::RaycastHit hit;
    int i = 0, hits = 0;
    for (auto _ : state) {
        const vec3 p = f.point(i++);
        hits += f.world.physics().raycast(p + vec3(0, 10, 0), vec3(0, -1, 0), 20, hit, eng::kDefaultRaycastLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Grouped by N so that each field is built once.
BENCHMARK(BM_OverlapSphere)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_FieldDone(benchmark::State& state) {
    for (auto _ : state) g_field.reset();
}
BENCHMARK(BM_FieldDone)->Iterations(1);

// ---- the pile ----

constexpr int kPileCubes = 8000;
constexpr float kPileHalf = 0.15f;
constexpr int kPileSteps = 600;

double g_pile_engine_ms = 0;

void BM_PileEngine(benchmark::State& state) {
    for (auto _ : state) {
        World w(60);
        shared::cube_pile(w.scene(), kPileCubes, kPileHalf);
        const auto t0 = Clock::now();
        w.steps(kPileSteps);
        g_pile_engine_ms = ms_since(t0);
        state.SetIterationTime(g_pile_engine_ms / 1000);
        state.counters["ms/step"] = g_pile_engine_ms / kPileSteps;
        state.counters["awake"] = w.physics().awake_body_count();
    }
}
BENCHMARK(BM_PileEngine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same pile in a plain Bullet world with our tuning (engine/physics/world_tuning.h).
void BM_PileBullet(benchmark::State& state) {
    for (auto _ : state) {
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        bench::tune_like_engine(world);
        // Rigidbody's default angular drag of 0.05, as the engine turns it into Bullet damping.
        const float angular_damping = 1.f - std::pow(1.f + 0.05f * kStep, -1.f / kStep);

        btBoxShape ground_shape(btVector3(30, 0.5f, 30));
        btCollisionObject ground;
        ground.setCollisionShape(&ground_shape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.7746f);
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

        btBoxShape cube(btVector3(kPileHalf, kPileHalf, kPileHalf));
        cube.initializePolyhedralFeatures();
        btVector3 inertia;
        cube.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btDefaultMotionState>> motions;
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < kPileCubes; ++i) {
            const vec3 p = shared::pile_position(i);
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
            btRigidBody::btRigidBodyConstructionInfo ci(1, motions.back().get(), &cube, inertia);
            ci.m_friction = 0.7746f;
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            bodies.back()->setSleepingThresholds(0.12f, 0.15f);
            bodies.back()->setDamping(0, angular_damping);
            world.addRigidBody(bodies.back().get());
        }
        const auto t0 = Clock::now();
        for (int s = 0; s < kPileSteps; ++s) world.stepSimulation(kStep, 0);
        const double ms = ms_since(t0);
        state.SetIterationTime(ms / 1000);
        state.counters["ms/step"] = ms / kPileSteps;
        state.counters["ours/bullet"] = g_pile_engine_ms / ms;
        std::printf("pile: ours %.1f ms, bullet %.1f ms, ratio %.2f\n", g_pile_engine_ms, ms, g_pile_engine_ms / ms);
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
}
BENCHMARK(BM_PileBullet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
