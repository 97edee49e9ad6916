// Emission, lifetime, force over lifetime, frozen time and self-removing effects.
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// Particles are born through Emit() on a system whose own emission is stopped, so counts are
// exact. Time then passes either through the engine's frames, which obey the time scale, or
// through simulate(), which advances one system by a given step. The arrays for positions,
// velocities, ages and colours are read by particle index.
class Particles : public test::SceneFixture {
protected:
    // A still system: no emission of its own, particles born at rest, no gravity.
    eng::ParticleSystem* make_system(const char* name = "Dust") {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position({3, 1, -2});
        auto* ps = o->add_component<eng::ParticleSystem>();
        // Stops the system's own emission only. Emit() still adds particles afterwards, and the
        // ones alive go on being simulated.
        ps->Stop();
        // Ranges are a low and a high end. With both the same, the random pick has just one
        // outcome.
        ps->startSpeed = {0, 0};
        ps->startLifetime = {2, 2};
        return ps;
    }
};

TEST_F(Particles, EmitCreatesThatManyUpToTheLimit) {
    auto* ps = make_system();
    ps->maxParticles = 50;
    ps->Emit(30);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Emit(30);
    // Only 20 of these 30 fit: 30 + 30 would be 60, and the limit is 50.
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Emit(0);
    // Zero and negative counts add nothing and take nothing away.
    ps->Emit(-4);
    EXPECT_EQ(ps->particleCount(), 50);
    // The arrays must stay as long as the particle count, since readers use one index for all of
    // them.
    EXPECT_EQ(ps->positions().size(), 50u);
    EXPECT_EQ(ps->colors().size(), 50u);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, AHugeLimitIsCappedWithAWarning) {
    test::LogRecorder log;
    auto* ps = make_system();
    // Two billion still fits an int, so the limit itself is a valid number. Only the fixed cap
    // keeps the request from being granted in full.
    ps->maxParticles = 2000000000;
    ps->Emit(2000000000);
    EXPECT_EQ(ps->particleCount(), eng::ParticleSystem::kParticleCap);
    EXPECT_TRUE(log.contains("past the cap"));
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    auto* ps = make_system();
    // Each particle picks a life between 1 and 1.5 s. At 0.9 s none may be gone yet, and at 1.6 s
    // even the longest life is over.
    ps->startLifetime = {1, 1.5f};
    ps->Emit(20);
    run_game_seconds(0.9);
    EXPECT_EQ(ps->particleCount(), 20);
    for (float age : ps->ages()) EXPECT_NEAR(age, 0.9, 0.02);
    run_game_seconds(0.7);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, ForceOverLifetimeIsPickedBetweenTheConstantsPerParticle) {
    auto* ps = make_system();
    ps->forceOverLifetime = {{-3, 3}, {1, 4}, {-2, -1}};
    ps->Emit(200);
    ps->simulate(0.5f);
    // Start the wrong way round, so the first force read replaces both. With 200 picks over an x
    // range 6 wide, a spread above 4 is as good as certain, while a single shared pick would give
    // 0.
    eng::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < ps->particleCount(); ++i) {
        const eng::vec3 f = ps->particle_force(i);
        lo = glm::min(lo, f);
        hi = glm::max(hi, f);
        // At rest with no gravity, the velocity after half a second is half the force.
        EXPECT_NEAR(glm::length(ps->velocities()[static_cast<size_t>(i)] - f * 0.5f), 0, 1e-4);
    }
    EXPECT_GE(lo.x, -3);
    EXPECT_LE(hi.x, 3);
    EXPECT_GE(lo.y, 1);
    EXPECT_LE(hi.y, 4);
    EXPECT_GE(lo.z, -2);
    EXPECT_LE(hi.z, -1);
    // Picks spread over the range rather than sitting on one value.
    EXPECT_GT(hi.x - lo.x, 4);
    // Setting the constants to 0 and 0 stops the push on the particles already flying.
    ps->forceOverLifetime = {};
    // A copy, so the next step cannot change what it is compared with. Particles live 2 s and only
    // 1 s passes in all, so none dies and each index still means the same particle.
    const std::vector<eng::vec3> before(ps->velocities().begin(), ps->velocities().end());
    ps->simulate(0.5f);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->velocities()[i], before[i]);
}

TEST_F(Particles, TimeScaleZeroFreezesThem) {
    auto* ps = make_system();
    // Speed and gravity both move the particles, so any time that leaked through the pause would
    // show in their positions.
    ps->startSpeed = {2, 2};
    ps->gravityModifier = 1;
    ps->Emit(10);
    run_frames(3);
    const std::vector<eng::vec3> before(ps->positions().begin(), ps->positions().end());
    engine().time().set_scale(0);
    run_frames(120);
    EXPECT_EQ(ps->particleCount(), 10);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ps->positions()[i], before[i]);
    engine().time().set_scale(1);
    // A single frame at normal scale must move them again, which shows that they were paused and
    // not stopped for good.
    run_frames(1);
    EXPECT_NE(ps->positions()[0], before[0]);
}

TEST_F(Particles, AnEffectWithDestroyRemovesItsObjectWhenItsParticlesAreGone) {
    struct Case {
        eng::StopAction action;
        bool removed;
    };
    // None is the counterpart: the same effect runs out in the same way, but its object must stay.
    for (const Case c : {Case{eng::StopAction::Destroy, true}, Case{eng::StopAction::None, false}}) {
        new_scene();
        eng::Object* o = scene().create_object("Burst");
        auto* ps = o->add_component<eng::ParticleSystem>();
        ps->stopAction = c.action;
        ps->duration = 0.5f;
        ps->startLifetime = {1, 1};
        ps->Emit(5);
        // Turns empty once the object is destroyed, so it can be tested after the removal, when o
        // and ps may no longer be used.
        eng::Ref<eng::Object> ref(o);
        // Still emitting particles flying: it stays.
        run_game_seconds(0.8);
        // At 0.8 s the 0.5 s duration is over, so the system no longer plays, but the burst lives
        // for 1 s and is still in the air. Removing the object now would cut the effect short.
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ps->isPlaying());
        run_game_seconds(0.4);
        // At 1.2 s the burst has died, and only Destroy may have removed the object.
        EXPECT_EQ(static_cast<bool>(ref), !c.removed);
    }
}

TEST_F(Particles, SceneFilesNameShapesAndActions) {
    const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Dust", "components": [{"type": "ParticleSystem",
        "shape": "hemisphere", "radius": 2, "stopAction": "destroy", "emitOnAwake": 7,
        "forceOverLifetime": {"x": [-1, 1]}, "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]},
        {"time": 1, "color": [1, 1, 1, 0]}], "sizeOverLifetime": [{"time": 1, "size": 3}]}]}]})");
    auto s = eng::build_scene(doc, "scenes/fx.json", engine().templates());
    // The scene must be current before the lookup, since scene() gives the engine's current one.
    // No frame is run, so the seven particles come from emitOnAwake alone.
    engine().set_scene(std::move(s));
    auto* ps = scene().find_path("/Dust")->get_component<eng::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->shape, eng::EmitterKind::Hemisphere);
    EXPECT_EQ(ps->stopAction, eng::StopAction::Destroy);
    EXPECT_EQ(ps->particleCount(), 7);
    for (const eng::vec3& p : ps->positions()) EXPECT_GE(p.y, 0);

    auto bad = doc;
    // This overwrites the only "hemisphere" in the file, so finding that word in the error means
    // that the message lists the names allowed.
    bad["objects"][0]["components"][0]["shape"] = "blob";
    try {
        eng::build_scene(bad, "scenes/fx.json", engine().templates());
        // Reached only when no exception was thrown.
        FAIL() << "loaded";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("\"hemisphere\""), std::string::npos) << e.what();
    }
}

}  // namespace
