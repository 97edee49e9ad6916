// A run and its backends record: headless runs use the null record whatever they are handed; a
// window backend runs the frames, takes the script's screenshots and decides the exit code; the
// record's audio device, clipboard and touch probe are the ones the engine uses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/backends.h"
#include "engine/app/register_engine.h"
#include "engine/app/window_backend.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/input/control_scheme.h"
#include "engine/ui/clipboard.h"
#include "tests/support/temp_dir.h"

namespace {

// A window that shows nothing: it runs the frames on its own clock and notes what it was given.
class QuietWindow final : public eng::WindowBackend {
public:
    eng::ExitCode result = eng::ExitCode::Ok;
    int runs = 0;
    std::vector<std::string> screenshots;
    std::optional<eng::ControlScheme> scheme;
    std::string clipboard_seen;
    bool scene_before_open = false;  // a scene existed when the window opened

    eng::ExitCode run(eng::Engine& engine, const eng::AppOptions&, const eng::Backends&,
                      const std::function<eng::ExitCode()>& start, const std::function<bool()>& before_frame) override {
        ++runs;
        scene_before_open = engine.has_scene();
        scheme = eng::control_scheme(engine.input());
        clipboard_seen = engine.clipboard().text();
        if (const eng::ExitCode rc = start(); rc != eng::ExitCode::Ok) return rc;
        while (before_frame()) engine.run_frame(1.0 / 60.0);
        return result;
    }
    void screenshot(const std::string& file) override { screenshots.push_back(file); }
};

// Counts the frames it is asked to bring the voices up to date.
class CountingAudio final : public eng::AudioDevice {
public:
    int updates = 0;
    void update(const eng::AudioWorld&) override { ++updates; }
};

class Run : public ::testing::Test {
protected:
    Run() {
        eng::register_engine();
        window = std::make_shared<QuietWindow>();
        audio = std::make_shared<CountingAudio>();
        backends = eng::null_backends();
        backends.window = window;
        backends.audio = audio;
        // A scene of engine types only, with a listener, so the audio device hears every frame.
        options.scene = "scenes/render_test.json";
        options.store = (tmp / "store.db").string();
        // A window run goes on after its script until told to quit.
        std::ofstream(tmp / "script.txt") << "frames 5\nscreenshot shot.png\nframes 5\nquit\n";
        options.script = (tmp / "script.txt").string();
    }
    test::TempDir tmp;
    std::shared_ptr<QuietWindow> window;
    std::shared_ptr<CountingAudio> audio;
    eng::Backends backends;
    eng::AppOptions options;
};

TEST_F(Run, HeadlessUsesTheNullRecordWhateverItIsHanded) {
    options.headless = true;
    // No screenshot line: a headless run has no window to take it from.
    std::ofstream(tmp / "headless.txt") << "frames 5\nquit\n";
    options.script = (tmp / "headless.txt").string();
    backends.touch_screen = [] { return true; };
    EXPECT_EQ(eng::run_app(options, backends), eng::ExitCode::Ok);
    EXPECT_EQ(window->runs, 0);
    EXPECT_EQ(audio->updates, 0);
}

TEST_F(Run, TheWindowRunsTheFramesWithTheRecordsDevices) {
    auto clipboard = std::make_shared<eng::MemoryClipboard>();
    clipboard->set_text("from the desktop");
    backends.clipboard = clipboard;
    EXPECT_EQ(eng::run_app(options, backends), eng::ExitCode::Ok);
    EXPECT_EQ(window->runs, 1);
    EXPECT_EQ(window->screenshots, std::vector<std::string>{"shot.png"});
    EXPECT_EQ(window->clipboard_seen, "from the desktop");
    // Every frame, and once more as the scene goes.
    EXPECT_GE(audio->updates, 10);
}

TEST_F(Run, TheFirstSceneIsLoadedOnceTheWindowIsOpen) {
    EXPECT_EQ(eng::run_app(options, backends), eng::ExitCode::Ok);
    EXPECT_FALSE(window->scene_before_open) << "its screen size was not known yet";
    options.scene = "scenes/no_such_scene.json";
    EXPECT_EQ(eng::run_app(options, backends), eng::ExitCode::BadStart);
    EXPECT_EQ(window->runs, 2);
}

TEST_F(Run, TheWindowsExitCodeEndsTheRun) {
    for (const eng::ExitCode code : {eng::ExitCode::Ok, eng::ExitCode::NoVideo, eng::ExitCode::NoOpenGL,
                                     eng::ExitCode::RendererFailed}) {
        window->result = code;
        EXPECT_EQ(eng::run_app(options, backends), code) << static_cast<int>(code);
    }
}

TEST_F(Run, TheTouchProbeChoosesTheSchemeUnlessTheOptionDoes) {
    struct Case {
        const char* option;
        bool touch_screen;
        eng::ControlScheme scheme;
    } cases[] = {
        {"", true, eng::ControlScheme::Touch},
        {"", false, eng::ControlScheme::Desktop},
        {"desktop", true, eng::ControlScheme::Desktop},
        {"touch", false, eng::ControlScheme::Touch},
    };
    for (const Case& c : cases) {
        options.controls = c.option;
        backends.touch_screen = [&c] { return c.touch_screen; };
        ASSERT_EQ(eng::run_app(options, backends), eng::ExitCode::Ok);
        EXPECT_EQ(window->scheme, c.scheme) << "--controls '" << c.option << "', touch screen " << c.touch_screen;
    }
}

}  // namespace
