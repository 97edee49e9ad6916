#pragma once
// Runs the game: options, the frame loop (headless on a simulated clock, or in a window).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace eng {

struct AppOptions {
    bool headless = false;
    std::string scene;            // build index or asset path; empty: the build list's first level
    int64_t frames = -1;          // stop after this many frames (-1: no limit)
    std::optional<uint64_t> seed;
    std::string store;            // store file; empty: the user's data folder
    std::string remote_config;    // JSON file of remote values (no fetch then)
    std::string remote_config_url;  // overrides the build's "remoteConfigUrl"
    std::string analytics_url;    // overrides the build's "analyticsUrl"
    bool offline = false;         // no network traffic at all
    std::string script;
    std::string dump;
    double frame_time = 1.0 / 60.0;  // simulated real seconds per frame when headless
    std::string controls;         // "desktop" or "touch"; empty: chosen by the machine
    std::optional<std::string> system_language;  // replaces the system's language ("de_DE", "C")
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    // The game's own steps at program start: the store is open, no scene is loaded yet.
    std::function<void()> program_start;
};

// What run_app returns. The numbers are part of the command line: scripts and the tests read them.
enum class ExitCode : int {
    Ok = 0,
    BadStart = 2,        // unknown control scheme, no such scene, or a scene that does not load
    BadScript = 3,       // a script that does not load, or a line of it that fails
    DumpFailed = 4,      // the dump file cannot be written
    NoVideo = 5,         // no window can be opened
    NoOpenGL = 6,        // no OpenGL 3.3 core context
    RendererFailed = 7,  // the renderer did not start or failed while drawing
};

struct Backends;

// The whole run: store, remote config, first scene, the loop, script and dump. Headless runs use
// null_backends() whatever `backends` holds.
ExitCode run_app(const AppOptions& options, const Backends& backends);

}  // namespace eng
