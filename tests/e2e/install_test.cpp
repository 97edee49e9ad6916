// The game as a packager installs it: `cmake --install` into a fresh prefix, then the installed
// executable run from an unrelated folder, reading only the installed data.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/image_file.h"
#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

class Installed : public ::testing::Test {
protected:
    // One install for the suite: it copies every generated asset.
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<test::TempDir>();
        install_ = e2e::run_command("\"" CMAKE_COMMAND "\" --install \"" RUBBLE_BUILD_DIR "\" --prefix " +
                                    quoted(prefix_->path()));
    }
    static void TearDownTestSuite() { prefix_.reset(); }

    void SetUp() override { ASSERT_EQ(install_.exit_code, 0) << install_.output; }

    static fs::path prefix() { return prefix_->path(); }
    static fs::path data() { return prefix() / "share" / "rubble"; }

    // The installed game, started in a folder of its own with the data overrides cleared, so
    // nothing points it at the source or build tree.
    e2e::Run run_installed(const std::string& args) const {
        fs::create_directories(tmp / "elsewhere");
        return e2e::run_command("cd " + quoted(tmp / "elsewhere") + " && env -u RUBBLE_ASSETS -u RUBBLE_GEN " +
                                quoted(prefix() / "bin" / "rubble") + " --store " + quoted(tmp / "store.db") + " " +
                                args);
    }

    test::TempDir tmp;

private:
    static inline std::unique_ptr<test::TempDir> prefix_;
    static inline e2e::Run install_;
};

TEST_F(Installed, LoadsTheFirstLevelFromAnotherFolder) {
    const auto r = run_installed("--headless --scene 2 --frames 5 --dump " + quoted(tmp / "d.json"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "d.json");
    EXPECT_EQ(d["buildIndex"], 2);
    EXPECT_EQ(d["frame"], 5);
    EXPECT_FALSE(d["terrains"].empty()) << "the level's generated terrain";
}

TEST_F(Installed, ReadsItsOwnDataNotTheBuildTrees) {
    // The build tree's copies stay whole: a run that trips over the damaged installed file
    // shows that the installed one is the file read.
    struct Case {
        fs::path file;
        const char* asset;  // how the game's message names it
    };
    for (const Case& c : {Case{data() / "assets" / "scenes" / "level1.json", "scenes/level1.json"},
                          Case{data() / "gen" / "terrain" / "terrain0.png", "gen/terrain/terrain0.png"}}) {
        const fs::path saved = tmp / "saved";
        fs::copy_file(c.file, saved, fs::copy_options::overwrite_existing);
        e2e::write_file(c.file, "not what it should be");
        const auto r = run_installed("--headless --scene 2 --frames 5");
        fs::copy_file(saved, c.file, fs::copy_options::overwrite_existing);
        EXPECT_NE(r.exit_code, 0) << c.asset << "\n" << r.output;
        EXPECT_NE(r.output.find(c.asset), std::string::npos) << r.output;
    }
}

TEST_F(Installed, DesktopEntryAndIconAreInTheFreedesktopPlaces) {
    const fs::path entry = prefix() / "share" / "applications" / "rubble.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    const eng::PixelImage icon = eng::read_image((prefix() / "share/icons/hicolor/256x256/apps/rubble.png").string());
    EXPECT_EQ(icon.width, 256);
    EXPECT_EQ(icon.height, 256);
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    const auto r = e2e::run_command("desktop-file-validate " + quoted(entry));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(r.output.empty()) << "warnings and hints count too:\n" << r.output;
}

}  // namespace
