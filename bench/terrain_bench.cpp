// One crater step on a 513 x 513 terrain: read a (2 rad + 1)^2 patch sample by sample, write it
// back as one block, and bring the collider (waking bodies on the patch) and the touched mesh
// tiles up to date, as the renderer would before the next frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_collider.h"

namespace {

struct Level {
    Level() {
        engine = eng::make_engine();
        engine->set_scene(std::make_unique<eng::Scene>("bench"));
        eng::Scene& s = engine->scene();
        eng::Object* ground = s.create_object("Ground");
        ground->transform().set_position({-250, 0, -250});
        terrain = ground->add_component<eng::Terrain>();
        terrain->set_size({500, 100, 500});
        terrain->set_heightmap(eng::flat_heightmap(513, 0.1f));
        ground->add_component<eng::TerrainCollider>();
        // A few bodies resting on the patch, so the wake-up query finds something.
        for (int i = 0; i < 4; ++i) {
            eng::Object* box = s.create_object("Box");
            box->transform().set_position({static_cast<float>(i) - 1.5f, 10.5f, 0.5f});
            box->add_component<eng::Rigidbody>();
            box->add_component<eng::BoxCollider>();
        }
        for (int i = 0; i < 10; ++i) engine->run_frame(1.0 / 60);
        terrain->update_tiles();
    }
    std::unique_ptr<eng::Engine> engine;
    eng::Terrain* terrain = nullptr;
};

void BM_PatchWrite(benchmark::State& state) {
    static Level level;
    eng::Terrain& t = *level.terrain;
    const int rad = static_cast<int>(state.range(0));
    const int side = 2 * rad + 1;
    const int corner = 256 - rad;
    std::vector<float> block(static_cast<size_t>(side * side));
    float step = -0.00001f;
    for (auto _ : state) {
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                block[static_cast<size_t>(j * side + i)] = t.GetHeight(corner + i, corner + j) / 100 + step;
        t.SetHeights(corner, corner, block, side, side);
        t.update_tiles();
        step = -step;
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetLabel(std::to_string(side) + " x " + std::to_string(side) + " samples");
}

BENCHMARK(BM_PatchWrite)->Arg(3)->Arg(9)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
