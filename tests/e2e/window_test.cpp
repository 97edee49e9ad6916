// The game in a window, as a player sees it: run in a virtual X display on Mesa's software
// renderer (no GPU needed), with screenshots checked as pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/render/image_file.h"
#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool have_xvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// `env` goes before the command (VAR=value ...); output is standard output and error together.
// Mesa's renderer gets a few threads only: several of these runs side by side would otherwise
// spend their time fighting over the cores.
e2e::Run run_windowed(const std::string& env, const std::string& args) {
    const std::string cmd = env + " LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 xvfb-run -a -s \"-screen 0 1920x1080x24\" \"" RUBBLE_EXE "\" " +
                            args + " 2>&1";
    e2e::Run r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// How much a picture varies: distinct colours and the spread of its brightness.
struct PictureStats {
    size_t colours = 0;
    double brightness_spread = 0;
};

PictureStats stats_of(const eng::PixelImage& img) {
    std::set<uint32_t> colours;
    double sum = 0, sum2 = 0;
    const size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        const double y = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += y;
        sum2 += y * y;
    }
    const double mean = sum / static_cast<double>(n);
    return {colours.size(), std::sqrt(std::max(sum2 / static_cast<double>(n) - mean * mean, 0.0))};
}

// Mean difference per channel, 0..255.
double difference(const eng::PixelImage& a, const eng::PixelImage& b) {
    double d = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return d / static_cast<double>(a.rgba.size());
}

double mean_brightness(const eng::PixelImage& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        sum += 0.2126 * img.rgba[i] + 0.7152 * img.rgba[i + 1] + 0.0722 * img.rgba[i + 2];
    return sum / static_cast<double>(std::max<size_t>(img.rgba.size() / 4, 1));
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no window tests";
    }
    std::string store() const { return "--store " + quoted(tmp / "store.db"); }
    fs::path script(const std::string& name, const std::string& text) {
        e2e::write_file(tmp / name, text);
        return tmp / name;
    }
    test::TempDir tmp;
};

TEST_F(Window, ScreenshotIsAPictureOfTheWindowsSize) {
    struct Case {
        const char* scene;
        int frames, width, height;
    };
    // Few frames in small windows: a frame of the level costs the software renderer about a fifth
    // of a second, and the level is whole from its first frame.
    for (const Case& c : {Case{"2", 20, 640, 360}, Case{"scenes/render_test.json", 20, 480, 270}}) {
        const fs::path shot = tmp / "shot.png";
        fs::remove(shot);
        const fs::path s = script("s.txt", "frames " + std::to_string(c.frames - 10) + "\nscreenshot " + shot.string() + "\n");
        const auto r = run_windowed("", std::string("--scene ") + c.scene + " --frames " + std::to_string(c.frames) +
                                            " --script " + quoted(s) + " " +
                                            store() + " --width " + std::to_string(c.width) + " --height " +
                                            std::to_string(c.height));
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const eng::PixelImage img = eng::read_image(shot.string());
        EXPECT_EQ(img.width, c.width) << c.scene;
        EXPECT_EQ(img.height, c.height) << c.scene;
        const PictureStats st = stats_of(img);
        EXPECT_GT(st.colours, 2000u) << c.scene << ": a blank or flat picture";
        EXPECT_GT(st.brightness_spread, 12) << c.scene << ": hardly any contrast";
    }
}

// In a window the frames go on while the menu loads in the background (no frame waits for the
// parse); the menu still replaces the boot screen within a few frames.
TEST_F(Window, TheBootScreenOpensTheMainMenu) {
    const fs::path dump = tmp / "menu.json";
    const auto r = run_windowed("", "--frames 20 --dump " + quoted(dump) + " " + store() + " --width 480 --height 270");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(e2e::read_json(dump)["buildIndex"], 1) << r.output;
}

TEST_F(Window, TheFirstLevelIsMadeForTheWindowsSize) {
    // The joystick's offset grows with how many times the screen's width fits in its height.
    const fs::path dump = tmp / "portrait.json";
    const auto r = run_windowed("", "--scene 2 --controls touch --frames 3 --dump " + quoted(dump) + " " + store() +
                                        " --width 400 --height 900");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const nlohmann::json d = e2e::read_json(dump);
    const nlohmann::json* jost = nullptr;
    for (const auto& o : d["objects"])
        for (const auto& c : o["components"])
            if (c.value("type", "") == "Jost") jost = &c;
    ASSERT_NE(jost, nullptr);
    EXPECT_FLOAT_EQ((*jost)["offset"].get<float>(), 0.5f) << "0.25 for a screen twice as tall as wide";
}

TEST_F(Window, LowestAndHighestQualityLookDifferent) {
    eng::PixelImage pictures[2];
    for (int level : {0, 5}) {
        const fs::path shot = tmp / ("q" + std::to_string(level) + ".png");
        const fs::path s = script("q.txt", "spawn Quality - 0 0 0\nadd /Quality GraphicsQuality\ncall /Quality GraphicsQuality.set_level " +
                                               std::to_string(level) + "\nframes 20\nscreenshot " + shot.string() + "\nquit\n");
        const auto r = run_windowed("", "--scene 2 --script " + quoted(s) + " " + store() + " --width 640 --height 360");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        pictures[level ? 1 : 0] = eng::read_image(shot.string());
    }
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    EXPECT_GT(difference(pictures[0], pictures[1]), 1.0) << "shadows, anti-aliasing and texture detail should show";
}

TEST_F(Window, TheFirstFrameIsLitLikeTheNext) {
    const fs::path first = tmp / "first.png", later = tmp / "later.png";
    const fs::path s = script("f.txt", "frames 1\nscreenshot " + first.string() + "\nframes 3\nscreenshot " + later.string() + "\nquit\n");
    const auto r = run_windowed("", "--scene 2 --script " + quoted(s) + " " + store() + " --width 640 --height 360");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const eng::PixelImage a = eng::read_image(first.string()), b = eng::read_image(later.string());
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    // The player settles and far textures sharpen meanwhile; the sunlight must be there from the start.
    EXPECT_GT(mean_brightness(a), 0.95 * mean_brightness(b)) << "the first frame lacks the sunlight";
    EXPECT_LT(difference(a, b), 8.0);
}

TEST_F(Window, PlayerScreenshotGoesToThePicturesFolder) {
    const fs::path pics = tmp / "pictures";
    const fs::path s = script("f12.txt", "frames 5\nkey tap f12\nframes 2\nquit\n");
    const auto r = run_windowed("XDG_PICTURES_DIR=" + quoted(pics), "--scene scenes/render_test.json --script " + quoted(s) +
                                                                        " " + store() + " --width 640 --height 360");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<fs::path> found;
    if (fs::exists(pics))
        for (const auto& e : fs::directory_iterator(pics)) found.push_back(e.path());
    ASSERT_EQ(found.size(), 1u) << r.output;
    EXPECT_EQ(found[0].filename().string().rfind("rubble-", 0), 0u) << found[0];
    EXPECT_EQ(found[0].extension(), ".png");
    EXPECT_EQ(eng::read_image(found[0].string()).width, 640);
}

TEST_F(Window, MissingOrBrokenShaderStopsWithItsName) {
    struct Case {
        const char* file;
        const char* replacement;  // nullptr: the file is removed
        const char* message;
    };
    for (const Case& c : {Case{"lit.frag", nullptr, "lit.frag"}, Case{"sky.frag", "void main() { this is not glsl }", "sky.frag"}}) {
        const fs::path assets = tmp / "assets";
        fs::remove_all(assets);
        fs::copy(RUBBLE_SOURCE_ASSETS, assets, fs::copy_options::recursive);
        if (c.replacement) e2e::write_file(assets / "shaders" / c.file, c.replacement);
        else fs::remove(assets / "shaders" / c.file);
        const auto r = run_windowed("RUBBLE_ASSETS=" + quoted(assets),
                                    "--scene scenes/render_test.json --frames 5 " + store());
        EXPECT_NE(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Segmentation"), std::string::npos) << r.output;
    }
}

TEST_F(Window, NoOpenGL33MeansAMessageAndAnExitCode) {
    // Mesa can be told to offer less than it has.
    const auto r = run_windowed("MESA_GL_VERSION_OVERRIDE=3.0", "--scene scenes/render_test.json --frames 5 " + store());
    EXPECT_EQ(r.exit_code, 6) << r.output;
    EXPECT_NE(r.output.find("OpenGL 3.3"), std::string::npos) << r.output;
}

TEST_F(Window, NoSoundDeviceIsOneMessageNotAFailure) {
    // xvfb has no sound card; the game runs silent and says so once.
    const auto r = run_windowed("ALSOFT_DRIVERS=null_none", "--scene scenes/render_test.json --frames 3 " + store());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    size_t count = 0;
    for (size_t at = r.output.find("sound"); at != std::string::npos; at = r.output.find("sound", at + 1)) ++count;
    EXPECT_LE(count, 1u) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
}

TEST_F(Window, SoundsPlayThroughOpenAL) {
    // OpenAL Soft's null output stands in for a sound card: voices are made, played and dropped.
    const fs::path s = script("sound.txt",
                              "spawn Boom - 0 11 0\nadd /Boom AudioSource\nset /Boom AudioSource.clip gen/sounds/explosion_small.wav\n"
                              "set /Boom AudioSource.loop true\ncall /Boom AudioSource.Play\nframes 5\nremove /Boom\nframes 3\nquit\n");
    const auto r = run_windowed("ALSOFT_DRIVERS=null", "--scene scenes/render_test.json --script " + quoted(s) + " " + store() +
                                                           " --width 320 --height 180");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("without sound"), std::string::npos) << r.output;
}

}  // namespace
