// Background scene loads: progress in steps over frames (parse, each template, build), and
// failures that keep the running scene and say why.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "engine/services/scene_manager.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// Gives each test a small project in a temporary folder, with the scene at index 0 already
// running. Tests then load another index and compare the scene that is active afterwards.
class SceneLoads : public test::SceneFixture {
protected:
    SceneLoads() {
        // The asset folders are shared by the whole process, so the old ones are kept here and put
        // back by the destructor; otherwise later tests would look in this test's folder.
        saved_assets_ = eng::asset_dir();
        saved_gen_ = eng::generated_dir();
        eng::set_asset_dirs(tmp.path(), tmp / "gen");
        write("templates/a.json", R"({"objects": [{"name": "A"}]})");
        // Template b contains template a, so two.json reaches a both directly and through b.
        write("templates/b.json", R"({"objects": [{"name": "B", "children": [{"template": "templates/a.json"}]}]})");
        write("scenes/start.json", R"({"objects": [{"name": "Start"}]})");
        write("scenes/two.json", R"({"objects": [{"name": "One", "template": "templates/a.json"},
                                                 {"name": "Two", "template": "templates/b.json"},
                                                 {"name": "Again", "template": "templates/a.json"}]})");
        write("scenes/plain.json", R"({"objects": [{"name": "Plain"}]})");
        write("scenes/missing.json", R"({"objects": [{"name": "M", "template": "templates/none.json"}]})");
        write("scenes/broken.json", R"({"objects": [)");
        // The position in this list is the build index used by the tests: 0 is start, 1 two, 2
        // plain, 3 missing, 4 broken and 5 gone. No file is written for gone.json.
        write("build.json", R"({"scenes": ["scenes/start.json", "scenes/two.json", "scenes/plain.json",
                                           "scenes/missing.json", "scenes/broken.json", "scenes/gone.json"]})");
        engine().scenes().load_build_list();
        engine().scenes().load_now(0);
    }
    ~SceneLoads() override { eng::set_asset_dirs(saved_assets_, saved_gen_); }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((tmp / rel).parent_path());
        std::ofstream(tmp / rel) << text;
    }
    // Progress after each frame until the load is done (at most `limit` frames).
    std::vector<float> run_load(const std::shared_ptr<eng::AsyncLoad>& op, int limit = 20) {
        // The first entry is the progress before any frame has run, so a load that takes four
        // frames gives five entries.
        std::vector<float> seen{op->progress()};
        // The limit ends the loop if a load never finishes; the caller then sees too few or wrong
        // steps instead of a hang.
        for (int i = 0; i < limit && !op->isDone(); ++i) {
            run_frames(1);
            seen.push_back(op->progress());
        }
        return seen;
    }

private:
    std::filesystem::path saved_assets_, saved_gen_;
};

TEST_F(SceneLoads, ProgressStepsThroughParsingEachTemplateAndTheBuild) {
    auto op = engine().scenes().LoadSceneAsync(1);
    const std::vector<float> seen = run_load(op);
    // Parsed, template a, template b (a counted once), built.
    const std::vector<float> want = {0, 0.25f, 0.575f, 0.9f, 1};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5) << "after frame " << i;
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(engine().scenes().active_index(), 1);
    // The object named Two comes from template b, and its child A comes from the template nested
    // in b, so this path needs both levels expanded.
    EXPECT_TRUE(scene().find_path("/Two/A"));
}

TEST_F(SceneLoads, ASceneWithoutTemplatesStillTakesTwoFrames) {
    auto op = engine().scenes().LoadSceneAsync(2);
    const std::vector<float> seen = run_load(op);
    // Exact comparison works here because 0, 0.25 and 1 have exact float values.
    EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 1}));
    EXPECT_TRUE(scene().find_path("/Plain"));
}

struct FailCase {
    const char* name;
    int index;
    const char* reason;  // part of the error
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SceneLoadFailures : public SceneLoads, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SceneLoadFailures, KeepTheRunningSceneAndSayWhy) {
    const FailCase& c = GetParam();
    // Created before the load starts, so that errors logged at any point of it are recorded.
    test::LogRecorder log;
    auto op = engine().scenes().LoadSceneAsync(c.index);
    run_load(op);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_NE(op->error().find(c.reason), std::string::npos) << op->error();
    EXPECT_TRUE(log.contains(c.reason));
    EXPECT_EQ(engine().scenes().active_index(), 0);
    EXPECT_TRUE(scene().find_path("/Start"));
}

// Index 9 lies past the six entries of the build list. The generated test names come from the name
// field, which must therefore be unique and hold only characters GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadFailures,
    ::testing::Values(FailCase{"MissingTemplate", 3, "templates/none.json"}, FailCase{"BrokenFile", 4, "scenes/broken.json"},
                      FailCase{"MissingFile", 5, "scenes/gone.json"}, FailCase{"NoSuchIndex", 9, "build index 9"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
