#pragma once
// The running engine: clocks, random source, the active scene, and the services the app gives it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/view.h"

namespace eng {

class Scene;
class Input;
class Store;
class RemoteConfig;
class SceneManager;
class TemplateLibrary;
class AssetCache;
class AudioDevice;
class Clipboard;
class UrlOpener;
class Analytics;
class Reachability;

// One per process (tests make one per test). Owns the active scene and the services.
// Services live in the layers above core: the app builds them (engine/app/services.h) and hands
// them over as shared pointers, whose deleters let core release what it only declares.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    View& view() { return view_; }
    Input& input() { return *input_; }
    Store& store() { return *store_; }
    RemoteConfig& remote_config() { return *remote_; }
    SceneManager& scenes() { return *scenes_; }
    TemplateLibrary& templates() { return *templates_; }
    // Assets loaded by this engine, shared by its scenes until the engine goes.
    AssetCache& assets() { return *assets_; }
    bool has_assets() const { return assets_ != nullptr; }
    // The backends the app plugged in: what sources play through, what text fields copy to.
    AudioDevice& audio_device() { return *audio_; }
    Clipboard& clipboard() { return *clipboard_; }
    // Opens https pages in the browser (headless: only records them).
    UrlOpener& url_opener() { return *url_opener_; }
    bool has_url_opener() const { return url_opener_ != nullptr; }
    // Events for the analytics service (sent only after consent) and network reachability.
    Analytics& analytics() { return *analytics_; }
    Reachability& reachability() { return *reachability_; }
    Scene& scene() { return *scene_; }
    bool has_scene() const { return scene_ != nullptr; }
    // The machine's preferred language as a locale name ("de_DE", "pt-BR", "zh"); empty: none known.
    const std::string& system_language() const { return system_language_; }
    void set_system_language(std::string code) { system_language_ = std::move(code); }

    // Service set-up (app use). Replacing the store closes the old one.
    void set_input(std::shared_ptr<Input> s) { input_ = std::move(s); }
    void set_store(std::shared_ptr<Store> s) { store_ = std::move(s); }
    void set_remote_config(std::shared_ptr<RemoteConfig> s) { remote_ = std::move(s); }
    void set_templates(std::shared_ptr<TemplateLibrary> s) { templates_ = std::move(s); }
    void set_assets(std::shared_ptr<AssetCache> s) { assets_ = std::move(s); }
    void set_scenes(std::shared_ptr<SceneManager> s) { scenes_ = std::move(s); }
    void set_audio_device(std::shared_ptr<AudioDevice> d) { audio_ = std::move(d); }
    void set_clipboard(std::shared_ptr<Clipboard> c) { clipboard_ = std::move(c); }
    void set_url_opener(std::shared_ptr<UrlOpener> u) { url_opener_ = std::move(u); }
    void set_analytics(std::shared_ptr<Analytics> a) { analytics_ = std::move(a); }
    void set_reachability(std::shared_ptr<Reachability> r) { reachability_ = std::move(r); }
    // Service work at the frame's edges, in the order added: before the clock advances, and
    // after removals (app use).
    void add_frame_start(std::function<void()> f) { frame_start_.push_back(std::move(f)); }
    void add_frame_end(std::function<void()> f) { frame_end_.push_back(std::move(f)); }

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
    View view_;
    std::shared_ptr<Input> input_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<RemoteConfig> remote_;
    std::shared_ptr<TemplateLibrary> templates_;
    std::shared_ptr<AssetCache> assets_;
    std::shared_ptr<SceneManager> scenes_;
    std::shared_ptr<AudioDevice> audio_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<UrlOpener> url_opener_;
    std::shared_ptr<Analytics> analytics_;
    std::shared_ptr<Reachability> reachability_;
    std::vector<std::function<void()>> frame_start_;
    std::vector<std::function<void()>> frame_end_;
    std::unique_ptr<Scene> scene_;
    std::string system_language_;
    bool quit_requested_ = false;
};

// The engine of this process; asserts that one exists.
Engine& engine();
bool has_engine();
inline Time& time() { return engine().time(); }
inline Random& random() { return engine().random(); }
inline Scene& scene() { return engine().scene(); }

}  // namespace eng
