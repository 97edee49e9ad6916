#pragma once
// Shared test scaffolding: an engine with a fixed frame time, a fresh store in a temporary
// folder, and helpers that run frames, physics steps, game seconds and real seconds.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace test {

// A folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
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

// Puts the static settings record back to its values at program start (tests share a process).
void reset_settings_record();

// Records warnings and errors logged while alive.
class LogRecorder {
public:
    LogRecorder();
    bool contains(const std::string& text) const;
    std::vector<std::string> lines;

private:
    eng::LogCapture capture_;
};

}  // namespace test
