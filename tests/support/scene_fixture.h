#pragma once
// The engine's test fixture: an engine with a fixed frame time and the engine's own types
// registered, a fresh store in a temporary folder, and helpers that run frames, physics steps,
// game seconds and real seconds. Game tests use GameSceneFixture (tests/support/game/).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/register_engine.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/support/temp_dir.h"

namespace test {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : SceneFixture(eng::register_engine) {}
    // Runs `register_types` once the engine exists, before the first scene is made.
    explicit SceneFixture(void (*register_types)());
    ~SceneFixture() override;

    eng::Engine& engine() { return *engine_; }
    eng::Scene& scene() { return engine_->scene(); }
    // Opens a store file in the temporary folder (kept across reopen_store()).
    void use_store_file();
    void reopen_store();
    // Makes a fresh empty running scene the active one.
    void new_scene();
    // Loads a scene file by asset path and makes it active.
    void load_scene(const std::string& asset_path);

    void run_frames(int n);
    // Frames until `n` more physics steps ran.
    void run_physics_steps(int n);
    void run_game_seconds(double s);
    void run_real_seconds(double s);

    double frame_time = 1.0 / 60.0;
    TempDir tmp;

private:
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace test
