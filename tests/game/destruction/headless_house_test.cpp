// The game run headless on the test level: a script places an explosion at the house and
// the dumps before and after show what it did, under three settings of the store.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared/house.h"
#include "tests/support/temp_dir.h"

namespace {

// One dump cut down to the figures the tests compare. Heights are keyed by object path, so the
// same block can be found in both dumps, and a block missing from the later dump has no entry
// there.
struct Picture {
    int blocks = 0;
    int fragments = 0;
    int64_t joints_broken = 0;
    std::map<std::string, float> block_heights;
};

// EXPECT_TRUE does not stop the function: with no file the text stays empty, parse() throws, and
// the test fails with the path already reported.
Picture read_dump(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << "no dump at " << file;
    std::stringstream text;
    text << in.rdbuf();
    const auto d = nlohmann::json::parse(text.str());
    Picture p;
    p.blocks = d["destruction"]["blocks"];
    p.joints_broken = d["destruction"]["jointsBroken"];
    for (const auto& o : d["objects"]) {
        if (o["tag"] == "Debries") ++p.fragments;
        if (o["tag"] == "wall") p.block_heights[o["path"]] = o["position"][1];
    }
    return p;
}

class HeadlessHouse : public ::testing::Test {
protected:
    test::TempDir tmp;
    // Runs in the temporary directory, so the store, the log and the dumps of one test stay apart
    // from another's. Each command overwrites run.log, so a failure shows that command's output
    // alone. FAIL() returns from run() but not from its caller.
    void run(const std::string& command) {
        const std::string line =
            "cd \"" + tmp.path().string() + "\" && \"" RUBBLE_EXE "\" " + command + " > run.log 2>&1";
        if (std::system(line.c_str()) == 0) return;
        std::ifstream log(tmp / "run.log");
        std::stringstream text;
        text << log.rdbuf();
        FAIL() << line << "\n" << text.str();
    }
    // Game speed 1, so that the script's frames are seconds of game time at 60 frames each.
    void play(const std::vector<std::string>& store_values) {
        run("store set GameSpeed float 1 --store store.db");
        // Written to the same store.db that the game is given below, so these must come before the
        // headless run.
        for (const std::string& v : store_values) run("store set " + v + " --store store.db");
        run(std::string("--headless --scene ") + shared::kHouseScene + " --store store.db --script \"" SCRIPT "\"");
        before = read_dump(tmp / "before.json");
        after = read_dump(tmp / "after.json");
    }
    // Counts surviving blocks that dropped by more than half a metre: from 3.0 to 2.4 counts, from
    // 3.0 to 2.5 does not. Destroyed blocks are not in the later dump and so are not counted.
    int fell() const {
        int n = 0;
        for (const auto& [path, y] : after.block_heights)
            if (before.block_heights.count(path) && before.block_heights.at(path) - y > 0.5f) ++n;
        return n;
    }
    Picture before, after;
};

TEST_F(HeadlessHouse, ExplosionBreaksBlocksAndJointsAndBringsBlocksDown) {
    play({});
    EXPECT_EQ(before.blocks, shared::kHouseBlocks);
    EXPECT_LT(after.blocks, before.blocks);
    EXPECT_GT(after.fragments, 0);
    EXPECT_GT(after.joints_broken, before.joints_broken);
    EXPECT_GT(fell(), 0);
}

TEST_F(HeadlessHouse, NoRetentionLeavesNoFragment) {
    play({"debries int 0"});
    // Blocks must still break here, or the absence of fragments would prove nothing about the
    // setting.
    EXPECT_LT(after.blocks, before.blocks);
    EXPECT_EQ(after.fragments, 0);
}

TEST_F(HeadlessHouse, LevelMinusOneDestroysNoBlock) {
    play({"type int -1"});
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.fragments, 0);
    // Joints still break, which shows that the explosion took place and the blocks outlasted it.
    EXPECT_GT(after.joints_broken, before.joints_broken);
}

}  // namespace
