#include "tests/support/scene_fixture.h"

#include <atomic>
#include <sstream>

#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "game/register_game.h"
#include "game/settings/scenesettings.h"
#include "shared/make_engine.h"

namespace test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::ostringstream name;
    name << "rubble-test-" << ::getpid() << "-" << counter++;
    path_ = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

SceneFixture::SceneFixture() : engine_(shared::make_engine()) {
    game::register_game();
    new_scene();
}

SceneFixture::~SceneFixture() { engine_.reset(); }

void SceneFixture::use_store_file() { engine_->set_store(eng::Store::open(tmp / "store.db")); }

void SceneFixture::reopen_store() {
    engine_->set_store(nullptr);
    use_store_file();
}

void SceneFixture::new_scene() { engine_->set_scene(std::make_unique<eng::Scene>("test", false)); }

void SceneFixture::load_scene(const std::string& asset_path) { engine_->scenes().load_now_path(asset_path); }

void SceneFixture::run_frames(int n) {
    for (int i = 0; i < n; ++i) engine_->run_frame(frame_time);
}

void SceneFixture::run_physics_steps(int n) {
    const int64_t target = engine_->time().physics_steps() + n;
    for (int guard = 0; engine_->time().physics_steps() < target && guard < 1000000; ++guard)
        engine_->run_frame(frame_time);
}

void SceneFixture::run_game_seconds(double s) {
    const double target = engine_->time().frame_game() + s;
    for (int guard = 0; engine_->time().frame_game() + 1e-9 < target && guard < 10000000; ++guard)
        engine_->run_frame(frame_time);
}

void SceneFixture::run_real_seconds(double s) {
    const double target = engine_->time().real() + s;
    while (engine_->time().real() + 1e-9 < target) engine_->run_frame(frame_time);
}

void reset_settings_record() {
    using game::scenesettings;
    scenesettings::SS = nullptr;
    scenesettings::NP = true;
    scenesettings::type = 0;
    scenesettings::col = 1;
    scenesettings::glas = 0;
    scenesettings::liteexpl = 1;
    scenesettings::debries = 10;
    scenesettings::explosion = 1;
    scenesettings::explosionpack = 1;
    scenesettings::reloadmultiply = 1;
    scenesettings::rate = 0.3f;
    scenesettings::FDT = 0.9f;
    scenesettings::sens = 1;
    scenesettings::MscV = 0.1f;
    scenesettings::FXV = 0.1f;
    scenesettings::MastV = 1;
    scenesettings::FOV = 60;
    scenesettings::Scat = 10;
}

LogRecorder::LogRecorder()
    : capture_([this](eng::LogLevel level, const std::string& m) {
          if (level != eng::LogLevel::Info) lines.push_back(m);
      }) {}

bool LogRecorder::contains(const std::string& text) const {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace test
