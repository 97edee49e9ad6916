// The rubble executable: options, game registration, then the engine's run.
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/app/app.h"
#include "engine/app/backends.h"
#include "engine/app/window/sdl_clipboard.h"
#include "engine/app/window/sdl_window.h"
#include "engine/app/window/system_language.h"
#include "engine/app/window/touch_screen.h"
#include "engine/audio/al/openal_device.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/services/data_paths.h"
#include "engine/services/store_command.h"
#include "engine/services/url_opener.h"
#include "engine/ui/imgui/imgui_ui.h"
#include "game/language/translate_command.h"
#include "game/program_start.h"
#include "game/register_game.h"

namespace {

// The window, OpenGL, the ImGui UI, OpenAL (silence without an output), the system clipboard,
// the browser for web pages, the system's language.
eng::Backends desktop_backends() {
    // Starting from the null set gives every slot a working default, so a slot not replaced below
    // keeps its null version. That is also what happens to audio when open_audio() returns
    // nothing.
    eng::Backends b = eng::null_backends();
    b.window = eng::make_sdl_window();
    // Handed over as a function, so no GlRenderer is built until it is called; OpenGL needs a
    // context before it can be used.
    b.renderer = [] { return std::make_unique<eng::gl::GlRenderer>(); };
    b.ui = eng::make_imgui_ui();
    if (auto audio = eng::al::open_audio()) b.audio = std::move(audio);
    b.clipboard = std::make_shared<eng::SdlClipboard>();
    b.url_opener = std::make_shared<eng::SystemUrlOpener>();
    b.touch_screen = eng::touch_screen_present;
    b.system_language = eng::sdl_system_language;
    return b;
}

// Counts take digits only: "-5" or "2.5" would otherwise pass or be cut silently.
const CLI::Validator whole_number(
    [](std::string& text) {
        // For CLI11 an empty result means the text passed, and anything else is the error shown.
        // Eighteen digits stay below the signed 64-bit limit of about 9.2e18, so a longer number
        // is refused here by its length.
        const bool digits = !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : eng::quoted(text) + " is not a whole number from 0 to 999999999999999999";
    },
    "N");

// CLI11's range check compares, and every comparison with NaN is false, so NaN would pass it.
const CLI::Validator finite_number(
    [](std::string& text) {
        double d = 0;
        // The cast refuses text that is no number; isfinite then refuses infinities and NaN, which
        // do parse as numbers.
        const bool ok = CLI::detail::lexical_cast(text, d) && std::isfinite(d);
        return ok ? std::string() : "\"" + text + "\" is not a finite number";
    },
    "NUMBER");

// A locale name: letters, digits and _ - . @ only, short; it only ever chooses a language.
const CLI::Validator locale_name(
    [](std::string& text) {
        // "de_DE.UTF-8@euro" passes, while "de DE" fails for its space and an empty text for its
        // length.
        const bool ok = !text.empty() && text.size() <= 32 &&
                        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.@") ==
                            std::string::npos;
        return ok ? std::string() : eng::quoted(text) + " is not a locale name such as de_DE or C";
    },
    "CODE");

}  // namespace

// Runs one of three things. The words "store" and "translate" count only as the first argument and
// are handled before CLI11 sees the command line, since they take their own arguments. Otherwise
// the options are parsed into AppOptions and the engine runs with them.
int main(int argc, char** argv) {
    // "rubble store ..." shows and edits the key-value store.
    if (argc >= 2 && std::string(argv[1]) == "store") {
        std::vector<std::string> args;
        std::string store;
        // Takes the store's path out from anywhere among the arguments, in both spellings, and
        // passes the rest on in order. "--store=a.db" yields "a.db", and the last path given wins.
        // A final "--store" with no value after it is passed on as an ordinary argument.
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--store" && i + 1 < argc) store = argv[++i];
            else if (a.rfind("--store=", 0) == 0) store = a.substr(8);
            else args.push_back(a);
        }
        // An empty path counts as none given and falls back to the default store.
        return eng::store_command(args, store.empty() ? eng::default_store_path() : std::filesystem::path(store),
                                  std::cout, std::cerr);
    }

    // "rubble translate ..." runs the translator's aid on a scene.
    if (argc >= 2 && std::string(argv[1]) == "translate") {
        // The translator's aid works on a scene, so the game's types are registered first; the
        // store command above does without them.
        game::register_game();
        return game::translate_command(std::vector<std::string>(argv + 2, argv + argc), eng::default_store_path(),
                                       std::cout, std::cerr);
    }

    CLI::App cli{"Rubble: a physics destruction sandbox"};
    cli.set_version_flag("--version", std::string("rubble ") + RUBBLE_VERSION);
    cli.footer(
        "\nThe key-value store (settings, saved maps):\n"
        "  rubble store list|get KEY|set KEY int|float|string VALUE|delete KEY [--store PATH]\n"
        "  rubble store --help   for more\n"
        "The translator's aid:\n"
        "  rubble translate SCENE --store FILE [--root PATH]");
    eng::AppOptions opt;
    uint64_t seed = 0;
    bool windowed = false;
    cli.add_flag("--headless", opt.headless, "Run without a window, GL or audio, on a simulated clock");
    cli.add_option("--scene", opt.scene, "Scene to start: build index or asset path");
    cli.add_option("--frames", opt.frames, "Stop after this many frames")->check(whole_number);
    // Parsed into a local and copied to the options only if the flag was given, so "--seed 0"
    // stays distinct from no seed at all.
    auto* seed_opt = cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--store", opt.store, "Key-value store file (default: the user's data folder)");
    cli.add_option("--remote-config", opt.remote_config, "JSON file with remote configuration values (no fetch)");
    cli.add_option("--remote-config-url", opt.remote_config_url,
                   "Fetch remote configuration from this address (https; http only to localhost)");
    cli.add_option("--analytics-url", opt.analytics_url, "Send analytics events to this address (https; http only to localhost)");
    cli.add_flag("--offline", opt.offline, "No network traffic: no fetch, no sending, not reachable");
    cli.add_option("--script", opt.script, "Automation script to run");
    cli.add_option("--dump", opt.dump, "Write a JSON picture of the scene here at the end");
    // Both checks are needed: the first refuses NaN, the second holds the step between 0.0001 and
    // 1 second, so that 0 is refused too.
    cli.add_option("--frame-time", opt.frame_time, "Simulated seconds per frame when headless")
        ->check(finite_number)
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--system-language", opt.system_language,
                   "Use this as the system's language (a locale such as de_DE, pt_BR, zh_TW, C)")
        ->check(locale_name);
    cli.add_option("--controls", opt.controls, "Control scheme")->check(CLI::IsMember({"desktop", "touch"}));
    cli.add_flag("--fullscreen", opt.fullscreen, "Start in full screen");
    cli.add_flag("--windowed", windowed, "Start in a window");
    cli.add_option("--width", opt.width, "Window width")->check(CLI::Range(160, 16384));
    cli.add_option("--height", opt.height, "Window height")->check(CLI::Range(120, 16384));
    // The macro returns from main on a parse error, and also for --help and --version, so nothing
    // below runs in those cases.
    CLI11_PARSE(cli, argc, argv);
    if (*seed_opt) opt.seed = seed;
    // Applied after parsing, so --windowed wins over --fullscreen whatever their order.
    if (windowed) opt.fullscreen = false;

    // Must come before run_app, which starts a scene that may hold game types.
    game::register_game();
    opt.program_start = game::program_start;
    // Only the chosen set is built: a headless run never calls desktop_backends() and so opens no
    // audio device. The engine's result becomes the exit code.
    return static_cast<int>(eng::run_app(opt, opt.headless ? eng::null_backends() : desktop_backends()));
}
