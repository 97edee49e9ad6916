// Map catalogue benchmarks, on the first level as a player has it (its terrain, settings and
// rig), each run in a fresh engine.
//
// asleep: a map played on the level (the house, the level's own; the Stadium, the largest
// shipped one, through the viewer and Play), left to settle until no body is awake for a
// second, then 600 physics steps timed alone: physics time per block, against the house's.
//
// switch: the viewer open, the worst frame of switching to a map as the player does it (the
// call itself and the two seconds of frames after it): the house from another map of its pack,
// the Stadium from the map before it in its pack, each for the first time (its file loaded then).
//
// `rubble_bench_maps asleep NAME STEPS` runs one asleep case alone, for a profiler;
// `rubble_bench_maps switch NAME` one switch, printing every frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "bench/cpu_time.h"
#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "game/maps/Mapper.h"
#include "game/register_game.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kRuns = 3;
constexpr int kTimedSteps = 600;
constexpr int kSwitchFrames = 120;
constexpr const char* kLargest = "Stadium";

using bench::cpu_ms;
using bench::median_of;

struct Level {
    std::unique_ptr<eng::Engine> engine;
    Level() {
        game::register_game();
        engine = eng::make_engine();
        engine->store().SetInt("Tut", 1);  // no tutorial over the level
        engine->scenes().load_now_path("scenes/level1.json");
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->run_frame(kFrame);
    }
    game::Mapper& maps() { return *game::Mapper::M; }
    eng::PhysicsWorld& world() { return eng::PhysicsWorld::of(engine->scene()); }
    // Pack and map index of a map by its shown name; {-1, -1} when the catalogue lacks it.
    std::pair<int, int> find(const std::string& name) {
        for (size_t p = 0; p < maps().packs.size(); ++p) {
            const auto& names = maps().packs[p].name;
            for (size_t m = 0; m < names.size(); ++m)
                if (names[m] == name) return {static_cast<int>(p), static_cast<int>(m)};
        }
        return {-1, -1};
    }
    // Opens the viewer and shows `name` as the player does: its pack's button, then next.
    bool show(const std::string& name) {
        const auto [pack, map] = find(name);
        if (pack < 0) return false;
        maps().MapViewer();
        frames(1);
        maps().SwitchPack(pack);
        for (int i = 0; i < map; ++i) maps().MapSwitch(true);
        frames(1);
        return true;
    }
    // Frames until no body has been awake for a second (at most 30 s); false when it never was.
    bool settle() {
        int still = 0;
        for (int i = 0; i < 30 * 60 && still < 60; ++i) {
            frames(1);
            still = world().awake_body_count() == 0 ? still + 1 : 0;
        }
        return still >= 60;
    }
};

struct Asleep {
    int blocks = 0, bodies = 0, awake_end = 0;
    bool slept = false;
    double step_ms = 0;  // median physics step
    double per_block_us() const { return blocks > 0 ? step_ms * 1e3 / blocks : 0; }
};

Asleep asleep_run(const std::string& name, int timed_steps = kTimedSteps) {
    Level level;
    Asleep a;
    if (name != "House") {
        if (!level.show(name)) return a;
        level.maps().Play();
        level.frames(1);
    }
    const eng::Object* map = level.maps().cmap.get();
    if (!map) return a;
    a.blocks = map->transform().child_count();
    a.slept = level.settle();
    eng::PhysicsWorld& world = level.world();
    const float dt = level.engine->time().fixed_step();
    std::vector<double> steps;
    for (int i = 0; i < timed_steps; ++i) {
        const double t0 = cpu_ms();
        world.physics_step(dt);
        world.after_physics_step();
        steps.push_back(cpu_ms() - t0);
    }
    a.step_ms = median_of(steps);
    a.bodies = world.body_count();
    a.awake_end = world.awake_body_count();
    return a;
}

struct Switch {
    int blocks = 0;
    double worst_ms = 0, call_ms = 0;
    int worst_frame = 0;  // 0: the frame of the click
    std::vector<double> frames_ms;
};

Switch switch_run(const std::string& name) {
    Level level;
    Switch s;
    const auto [pack, map] = level.find(name);
    if (pack < 0) return s;
    game::Mapper& maps = level.maps();
    maps.MapViewer();
    level.frames(1);
    // Stand on the map before it in its pack (the house: the one after it), settled.
    maps.SwitchPack(pack);
    const bool back = map == 0;
    for (int i = 0; i < (back ? 1 : map - 1); ++i) maps.MapSwitch(true);
    level.settle();
    std::vector<double> frames;
    const double t0 = cpu_ms();
    maps.MapSwitch(!back);
    s.call_ms = cpu_ms() - t0;
    for (int i = 0; i < kSwitchFrames; ++i) {
        const double f0 = cpu_ms();
        level.frames(1);
        frames.push_back(cpu_ms() - f0);
    }
    frames.front() += s.call_ms;  // the click and the frame it falls in
    const auto worst = std::max_element(frames.begin(), frames.end());
    s.worst_ms = *worst;
    s.worst_frame = static_cast<int>(worst - frames.begin());
    s.frames_ms = frames;
    if (const eng::Object* m = maps.cmap.get()) s.blocks = m->transform().child_count();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // `asleep NAME STEPS`: that case alone, for a profiler (mostly the timed steps when STEPS is large).
    if (argc == 4 && std::string(argv[1]) == "asleep") {
        const Asleep a = asleep_run(argv[2], std::max(1, std::atoi(argv[3])));
        std::printf("%s: %d blocks, %d bodies, %d awake, %.3f ms a step, %.3f us a block\n", argv[2], a.blocks,
                    a.bodies, a.awake_end, a.step_ms, a.per_block_us());
        return a.blocks > 0 ? 0 : 1;
    }
    // `switch NAME`: that switch alone, every frame printed.
    if (argc == 3 && std::string(argv[1]) == "switch") {
        const Switch s = switch_run(argv[2]);
        std::printf("%s: %d blocks, call %.1f ms, worst frame %d: %.1f ms\n", argv[2], s.blocks, s.call_ms,
                    s.worst_frame, s.worst_ms);
        for (size_t i = 0; i < s.frames_ms.size(); ++i) std::printf("%zu %.2f\n", i, s.frames_ms[i]);
        return s.blocks > 0 ? 0 : 1;
    }
    std::vector<double> house_us, big_us, house_worst, big_worst;
    Asleep house_a, big_a;
    Switch house_s, big_s;
    for (int run = 0; run < kRuns; ++run) {
        house_a = asleep_run("House");
        big_a = asleep_run(kLargest);
        house_us.push_back(house_a.per_block_us());
        big_us.push_back(big_a.per_block_us());
        house_s = switch_run("House");
        big_s = switch_run(kLargest);
        house_worst.push_back(house_s.worst_ms);
        big_worst.push_back(big_s.worst_ms);
        std::printf("run %d: asleep %.3f / %.3f us a block (awake %d / %d), switch worst frame %.1f / %.1f ms "
                    "(house / %s)\n",
                    run + 1, house_us.back(), big_us.back(), house_a.awake_end, big_a.awake_end, house_worst.back(),
                    big_worst.back(), kLargest);
        std::fflush(stdout);
    }
    if (house_a.blocks == 0 || big_a.blocks == 0 || house_s.blocks == 0 || big_s.blocks == 0) {
        std::printf("a map is missing from the catalogue\n");
        return 1;
    }
    const double hu = median_of(house_us), bu = median_of(big_us);
    const double hw = median_of(house_worst), bw = median_of(big_worst);
    std::printf("\nmedians of %d runs, thread CPU time\n", kRuns);
    std::printf("asleep on level 1, physics step: house %d blocks %.3f ms (%.3f us a block; slept %s, %d awake), "
                "%s %d blocks %.3f ms (%.3f us a block; slept %s, %d awake of %d bodies)\n",
                house_a.blocks, house_a.step_ms, hu, house_a.slept ? "yes" : "no", house_a.awake_end, kLargest,
                big_a.blocks, big_a.step_ms, bu, big_a.slept ? "yes" : "no", big_a.awake_end, big_a.bodies);
    std::printf("  per block, %s against the house: %.2fx (goal <= 1)\n", kLargest, hu > 0 ? bu / hu : 0);
    std::printf("switch in the viewer, worst frame (call + %d frames): house %.1f ms (call %.1f), %s %.1f ms "
                "(call %.1f): %.2fx (goal <= 4)\n",
                kSwitchFrames, hw, house_s.call_ms, kLargest, bw, big_s.call_ms, hw > 0 ? bw / hw : 0);
    return 0;
}
