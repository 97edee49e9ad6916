// Crater and ground-effect benchmarks on the levels' 513 x 513 terrain (500 x 100 x 500 units).
//
// modify: one TerrainController::Modify patch step of side 3, 9 and 15 samples at the centre of
// the play area, with the collider following the write (waking the bodies resting on the patch)
// and the touched mesh tiles rebuilt, as the renderer does before the next frame.
//
// explosions: whole frames (1/60 s, game speed 1) with 100 live explosions 1 unit above the
// ground, each 3 s long, one new every 0.03 s so that their ages stay spread: about a third of
// them digging, most with their ground dust in the air. Arg 1 runs their ground effects (dust
// templates and terrain deformation on), arg 0 the same explosions without them; the
// difference is what the ground effects cost per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/TerrainController.h"
#include "game/register_game.h"
#include "game/settings/scenesettings.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Level {
    explicit Level(bool ground_effects) {
        game::register_game();
        engine = eng::make_engine();
        engine->set_scene(std::make_unique<eng::Scene>("bench"));
        eng::Scene& s = engine->scene();
        auto* settings = s.create_object("Settings")->add_component<game::scenesettings>();
        if (ground_effects) {
            eng::TemplateLibrary& lib = engine->templates();
            settings->dust = {lib.get("templates/effects/ground_dust.json"),
                              lib.get("templates/effects/debris_stone.json"),
                              lib.get("templates/effects/debris_wood.json")};
        }
        settings->TerDeform = ground_effects;
        settings->Collapses = false;
        settings->ExplMult = 1;
        game::scenesettings::rate = 1;
        settings->SetSpeed();

        eng::Object* ground = s.create_object("Terrain");
        ground->set_tag("Finish");
        ground->transform().set_position({-250, 0, -250});
        terrain = ground->add_component<eng::Terrain>();
        terrain->set_size({500, 100, 500});
        terrain->set_heightmap(eng::flat_heightmap(513, 0.1f));
        ground->add_component<eng::TerrainCollider>();
        controller = ground->add_component<game::TerrainController>();
        // A few bodies resting on the patch, so the wake-up query finds something.
        for (int i = 0; i < 4; ++i) {
            eng::Object* box = s.create_object("Box");
            box->transform().set_position({static_cast<float>(i) - 1.5f, 10.5f, 0.5f});
            box->add_component<eng::Rigidbody>();
            box->add_component<eng::BoxCollider>();
        }
        for (int i = 0; i < 10; ++i) engine->run_frame(kFrame);
        terrain->update_tiles();
    }

    // One frame, keeping one new explosion every 0.03 s somewhere on the play area.
    void frame() {
        owed += kFrame / 0.03;
        for (; owed >= 1; owed -= 1) {
            const float x = place(rng), z = place(rng);
            eng::Object* o = engine->scene().create_object("Explosion");
            o->set_tag("Explosion");
            o->transform().set_position({x, terrain->SampleHeight({x, 0, z}) + 1, z});
            auto* e = o->add_component<game::Explosion>();
            e->Hit = 600;
            e->distance = 5;
            e->duration = 3;
            e->maxRadTime = 0.1f;
        }
        engine->run_frame(kFrame);
        terrain->update_tiles();
    }

    int live(const std::string& name) const {
        int n = 0;
        for (const eng::Object* o : engine->scene().objects())
            if (o->name() == name && !o->destroy_pending()) ++n;
        return n;
    }
    int particles() const {
        int n = 0;
        for (const eng::Object* o : engine->scene().objects())
            if (const auto* ps = o->get_component<eng::ParticleSystem>()) n += ps->particleCount();
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    eng::Terrain* terrain = nullptr;
    game::TerrainController* controller = nullptr;
    std::mt19937 rng{7};
    std::uniform_real_distribution<float> place{-60, 60};
    double owed = 0;
};

void BM_ModifyPatch(benchmark::State& state) {
    // Per run, not static: only one engine may be alive when the next benchmark makes its own.
    Level level(false);
    const int rad = static_cast<int>(state.range(0));
    float strength = 400;
    for (auto _ : state) {
        level.controller->Modify(0, 0, strength, rad, -1);
        level.terrain->update_tiles();
        // Dig and fill in turn, so the heights stay where they started.
        strength = -strength;
        benchmark::DoNotOptimize(level.terrain->data());
    }
    state.SetItemsProcessed(state.iterations() * rad * rad);
    state.SetLabel(std::to_string(rad) + " x " + std::to_string(rad) + " samples");
}

BENCHMARK(BM_ModifyPatch)->Arg(3)->Arg(9)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_ExplosionFrame(benchmark::State& state) {
    const bool effects = state.range(0) != 0;
    Level level(effects);
    // Three seconds, so that a full lifetime of explosions is live.
    for (int i = 0; i < 200; ++i) level.frame();
    for (auto _ : state) level.frame();
    state.counters["explosions"] = level.live("Explosion");
    state.counters["dust"] = level.live("Ground dust");
    state.counters["particles"] = level.particles();
    state.SetLabel(effects ? "ground effects on" : "ground effects off");
}

BENCHMARK(BM_ExplosionFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
