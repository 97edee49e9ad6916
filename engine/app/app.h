#pragma once
// Runs the game: options, the frame loop (headless on a simulated clock, or in a window).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {

class Engine;

struct AppOptions {
    bool headless = false;
    std::string scene;            // build index or asset path; empty: the build list's first level
    int64_t frames = -1;          // stop after this many frames (-1: no limit)
    std::optional<uint64_t> seed;
    std::string store;            // store file; empty: the user's data folder
    std::string remote_config;    // JSON file of remote values
    std::string script;
    std::string dump;
    double frame_time = 1.0 / 60.0;  // simulated real seconds per frame when headless
    std::string controls;         // "desktop" or "touch"; empty: chosen by the machine
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
};

// A window backend: opens the window, feeds input, draws, and runs frames until asked to stop.
// Returns false (with a message) when no window can be opened.
using WindowRunner = std::function<int(Engine& engine, const AppOptions& options,
                                       const std::function<bool()>& before_frame)>;
// Set by the executable when it has a window backend.
void set_window_runner(WindowRunner runner);
// Set by the window backend while its window is open: writes a PNG of what the window shows
// (throws std::runtime_error naming the file when it cannot). Empty: no window.
void set_screenshot_writer(std::function<void(const std::string& file)> writer);

// The whole run: store, remote config, first scene, the loop, script and dump. Returns the exit code.
int run_app(const AppOptions& options);

}  // namespace eng
