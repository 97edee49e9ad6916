#pragma once
// The running engine: clocks, random source, input, services and the active scene.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace eng {

class Scene;
class Input;
class Store;
class RemoteConfig;
class SceneManager;
class TemplateLibrary;

// One per process (tests make one per test). Owns the active scene and the services.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return *input_; }
    Store& store() { return *store_; }
    RemoteConfig& remote_config() { return *remote_; }
    SceneManager& scenes() { return *scenes_; }
    TemplateLibrary& templates() { return *templates_; }
    Scene& scene() { return *scene_; }
    bool has_scene() const { return scene_ != nullptr; }

    // Replaces the store (the default is in memory until the app opens the real file).
    void set_store(std::unique_ptr<Store> s);
    // Makes `s` the active scene: the old one is removed, then every object of `s` is created.
    void set_scene(std::unique_ptr<Scene> s);

    // One frame of `real_dt` real seconds, exactly as the frame loop runs it.
    void run_frame(double real_dt);
    // Drawing between LateUpdate and removals; empty when headless.
    std::function<void()> on_render;
    // Sends the application quit step to the active scene.
    void quit_step();
    // Asks the frame loop to stop after this frame.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

private:
    Time time_;
    Random random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<RemoteConfig> remote_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scene> scene_;
    bool quit_requested_ = false;
};

// The engine of this process; asserts that one exists.
Engine& engine();
bool has_engine();
inline Time& time() { return engine().time(); }
inline Random& random() { return engine().random(); }
inline Scene& scene() { return engine().scene(); }

}  // namespace eng
