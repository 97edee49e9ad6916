#include "engine/core/engine.h"

#include <cassert>

#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : input_(std::make_unique<Input>()),
      store_(Store::open(":memory:")),
      remote_(std::make_unique<RemoteConfig>()),
      templates_(std::make_unique<TemplateLibrary>()) {
    assert(!g_current && "one engine at a time");
    g_current = this;
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // The scene's components may still read engine state while they are removed.
    scene_.reset();
    templates_.reset();
    g_current = nullptr;
}

Engine& engine() {
    assert(g_current && "no engine");
    return *g_current;
}

bool has_engine() { return g_current != nullptr; }

void Engine::set_store(std::unique_ptr<Store> s) { store_ = std::move(s); }

void Engine::set_scene(std::unique_ptr<Scene> s) {
    scene_.reset();
    scene_ = std::move(s);
    if (!scene_) return;
    scene_->start_running();
    scene_->awake_all();
}

void Engine::run_frame(double real_dt) {
    remote_->poll();
    time_.begin_frame(real_dt);
    if (scene_) {
        scene_->early_frame();
        while (time_.take_physics_step()) {
            scene_->run_pending_starts();
            scene_->fixed_update();
            scene_->physics_step(time_.fixed_step());
        }
        time_.end_physics_steps();
        scene_->update();
        scene_->late_update();
        if (on_render) on_render();
        scene_->process_removals();
    } else {
        while (time_.take_physics_step()) {
        }
        time_.end_physics_steps();
    }
    scenes_->finish_frame();
    input_->begin_frame();
}

void Engine::quit_step() {
    if (scene_) scene_->application_quit();
}

}  // namespace eng
