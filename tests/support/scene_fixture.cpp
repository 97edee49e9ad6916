/*
 * Owns one engine per test and advances it in whole frames of frame_time until a frame, step or
 * clock target is met. Types are registered before the first scene exists.
 */
#include "tests/support/scene_fixture.h"

#include "engine/app/services.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"

namespace test {

SceneFixture::SceneFixture(void (*register_types)()) : engine_(eng::make_engine()) {
    register_types();
    new_scene();
}

SceneFixture::~SceneFixture() { engine_.reset(); }

void SceneFixture::use_store_file() { engine_->set_store(eng::Store::open(tmp / "store.db")); }

void SceneFixture::reopen_store() {
    // The old store is let go before the same file is opened again.
    engine_->set_store(nullptr);
    use_store_file();
}

void SceneFixture::new_scene() { engine_->set_scene(std::make_unique<eng::Scene>("test", false)); }

void SceneFixture::load_scene(const std::string& asset_path) { engine_->scenes().load_now_path(asset_path); }

void SceneFixture::run_frames(int n) {
    for (int i = 0; i < n; ++i) engine_->run_frame(frame_time);
}

void SceneFixture::run_physics_steps(int n) {
    // One frame may run several steps or none, so the count can pass the target. The guard ends
    // the loop if steps stop coming.
    const int64_t target = engine_->time().physics_steps() + n;
    for (int guard = 0; engine_->time().physics_steps() < target && guard < 1000000; ++guard)
        engine_->run_frame(frame_time);
}

void SceneFixture::run_game_seconds(double s) {
    // The 1e-9 below absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    const double target = engine_->time().frame_game() + s;
    for (int guard = 0; engine_->time().frame_game() + 1e-9 < target && guard < 10000000; ++guard)
        engine_->run_frame(frame_time);
}

void SceneFixture::run_real_seconds(double s) {
    const double target = engine_->time().real() + s;
    while (engine_->time().real() + 1e-9 < target) engine_->run_frame(frame_time);
}

}  // namespace test
