/*
 * Carries one run from options to exit code. Devices, seed, language, controls, store and network
 * services go into the engine before the script is parsed, and no scene loads until then. One
 * lambda then loads the first scene and another decides before each frame whether to go on; the
 * window backend or the headless loop drives both, and they share the frame counter and exit code
 * by capture. A quit step and an optional dump close the run.
 */
#include "engine/app/app.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/automation.h"
#include "engine/app/backends.h"
#include "engine/app/dump.h"
#include "engine/app/network_services.h"
#include "engine/app/services.h"
#include "engine/app/window_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/json_asset.h"
#include "engine/data/value_io.h"
#include "engine/input/control_scheme.h"
#include "engine/services/data_paths.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"

namespace eng {

namespace {
// The start-up scene: build index 0 (0 boot, 1 main menu, 2 and up levels).
constexpr int kBootScene = 0;
}  // namespace

// A start-up or window failure returns at once, with no quit step and no dump. A script line that
// fails during the headless loop only ends the loop, so both still happen and BadScript is
// returned after them.
ExitCode run_app(const AppOptions& opt, const Backends& given) {
    // Headless means no device of any kind, whatever the executable links.
    const Backends backends = opt.headless ? null_backends() : given;
    const std::unique_ptr<Engine> owned_engine = make_engine();
    Engine& engine = *owned_engine;
    if (backends.audio) engine.set_audio_device(backends.audio);
    if (backends.clipboard) engine.set_clipboard(backends.clipboard);
    if (backends.url_opener) engine.set_url_opener(backends.url_opener);
    if (opt.seed) engine.random().set_seed(*opt.seed);
    if (opt.system_language) engine.set_system_language(*opt.system_language);
    else if (backends.system_language) engine.set_system_language(backends.system_language());
    try {
        // The probe is optional: backends without one count as having no touch screen.
        const bool touch_screen = backends.touch_screen && backends.touch_screen();
        apply_control_scheme(engine.input(), choose_control_scheme(opt.controls, touch_screen));
    } catch (const std::invalid_argument& e) {
        log_error(e.what());
        return ExitCode::BadStart;
    }
    const std::filesystem::path store_file = opt.store.empty() ? default_store_path() : std::filesystem::path(opt.store);
    engine.set_store(Store::open(store_file));
    {
        NetworkOptions net;
        net.remote_config_url = opt.remote_config_url;
        net.analytics_url = opt.analytics_url;
        net.remote_config_file = opt.remote_config;
        net.offline = opt.offline;
        net.headless = opt.headless;
        // "saves/a.json" gives the folder "saves"; a bare "a.json" has no parent and gives ".";
        // the in-memory store leaves data_folder unset.
        if (store_file != memory_store_name) net.data_folder = store_file.has_parent_path() ? store_file.parent_path() : ".";
        nlohmann::json build;
        try {
            build = read_json_asset("build.json");
        } catch (const LoadError&) {
            // Reported when the first scene is looked up in it.
        }
        install_network_services(engine, net, build);
    }
    if (opt.program_start) opt.program_start();

    std::optional<Script> script;
    try {
        if (!opt.script.empty()) script = Script::load(opt.script);
    } catch (const ScriptError& e) {
        log_error(e.what());
        return ExitCode::BadScript;
    }

    // Called once the screen size is known (a window is open, or headless), before any frame.
    auto load_first_scene = [&]() -> ExitCode {
        try {
            engine.scenes().load_build_list();
            int index = -1;
            // The whole text must be a number to count as an index: "2" gives 2, while "2a" stops
            // at the 'a', is reset to -1 and is loaded as a path. Negative numbers also end up as
            // paths.
            const std::string& s = opt.scene;
            if (s.empty()) index = kBootScene;
            else if (auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
                     ec != std::errc() || p != s.data() + s.size())
                index = -1;
            if (index >= 0) {
                if (index >= engine.scenes().scene_count()) {
                    log_error("no scene with build index " + std::to_string(index) + " (the build list has " +
                              std::to_string(engine.scenes().scene_count()) + ")");
                    return ExitCode::BadStart;
                }
                engine.scenes().load_now(index);
            } else {
                engine.scenes().load_now_path(s);
            }
        } catch (const LoadError& e) {
            log_error(e.what());
            return ExitCode::BadStart;
        }
        return ExitCode::Ok;
    };

    int64_t frames = 0;
    ExitCode code = ExitCode::Ok;
    bool script_done = !script;
    // Decides, before each frame, whether to run it.
    auto before_frame = [&]() -> bool {
        if (engine.quit_requested()) return false;
        // The frame limit waits for the script: with a limit of 100 and a script needing 150
        // frames, the run goes on past 100.
        if (opt.frames >= 0 && frames >= opt.frames && script_done) return false;
        if (script && !script_done) {
            try {
                script_done = !script->before_frame(engine);
            } catch (const ScriptError& e) {
                log_error(e.what());
                code = ExitCode::BadScript;
                return false;
            } catch (const std::exception& e) {
                log_error(std::string("script: ") + e.what());
                code = ExitCode::BadScript;
                return false;
            }
            // The script may have ended in the call just made, so the limit is tested again here.
            // Without a limit, a headless run ends with its script, while a window stays open.
            if (script->quit_requested()) return false;
            if (script_done && opt.frames >= 0 && frames >= opt.frames) return false;
            if (script_done && opt.frames < 0 && opt.headless) return false;
        }
        // Counted before the frame runs: a limit of 3 lets through counts 0, 1 and 2, so three
        // frames.
        ++frames;
        return true;
    };

    if (backends.window) {
        WindowBackend& window = *backends.window;
        if (script) script->screenshot = [&window](const std::string& file) { window.screenshot(file); };
        const ExitCode rc = window.run(engine, opt, backends, load_first_scene, before_frame);
        if (rc != ExitCode::Ok) return rc;
    } else {
        if (!opt.headless) log_info("no window backend in this build: running headless");
        if (const ExitCode rc = load_first_scene(); rc != ExitCode::Ok) return rc;
        // With neither limit nor script, only a quit request would end the loop, so it stops after
        // 60 frames, one simulated second at the default frame time.
        const int64_t limit = (opt.frames < 0 && !script) ? 60 : -1;
        while (before_frame()) {
            engine.run_frame(opt.frame_time);
            if (limit >= 0 && frames >= limit) break;
        }
    }
    engine.quit_step();
    if (!opt.dump.empty()) {
        try {
            write_dump(engine, opt.dump);
        } catch (const std::runtime_error& e) {
            log_error(e.what());
            // An earlier script failure outranks the failed dump.
            return code != ExitCode::Ok ? code : ExitCode::DumpFailed;
        }
    }
    return code;
}

}  // namespace eng
