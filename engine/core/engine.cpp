/*
 * Holds the process's single engine and runs its frames: frame-start work, clock, physics steps,
 * update, late update, drawing, removals, frame-end work. The constructor publishes the engine
 * through g_current and the destructor clears it as its last statement, so engine() still works
 * while the scene is torn down.
 */
#include "engine/core/engine.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    RUBBLE_ASSERT(!g_current, "one engine at a time");
    g_current = this;
}

Engine::~Engine() {
    // The scene's components may still read the services while they are removed.
    scene_.reset();
    frame_start_.clear();
    frame_end_.clear();
    templates_.reset();
    assets_.reset();
    scenes_.reset();
    remote_.reset();
    store_.reset();
    input_.reset();
    clipboard_.reset();
    audio_.reset();
    // Totals of warnings that repeated since their last line.
    log_flush_repeats();
    g_current = nullptr;
}

Engine& engine() {
    RUBBLE_ASSERT(g_current, "no engine");
    return *g_current;
}

bool has_engine() { return g_current != nullptr; }

void Engine::set_scene(std::unique_ptr<Scene> s) {
    // The old scene is destroyed before the new one is put in place, so has_scene() is false in
    // between.
    scene_.reset();
    scene_ = std::move(s);
    if (!scene_) return;
    scene_->start_running();
    scene_->awake_all();
}

void Engine::run_frame(double real_dt) {
    for (auto& f : frame_start_) f();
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
        // Without a scene the due steps are still taken, so the clock goes through the same calls
        // either way.
        while (time_.take_physics_step()) {
        }
        time_.end_physics_steps();
    }
    for (auto& f : frame_end_) f();
}

void Engine::quit_step() {
    if (scene_) scene_->application_quit();
}

}  // namespace eng
