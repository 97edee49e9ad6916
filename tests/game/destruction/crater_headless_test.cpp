// The game run headless on the crater level: a charge goes off just above the ground, and the
// dumps before and after show the crater in the terrain and the block standing in it.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace {

struct Picture {
    float terrain_min = 0;
    float witness_y = 0;
};

Picture read_dump(const std::filesystem::path& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << "no dump at " << file;
    std::stringstream text;
    text << in.rdbuf();
    const auto d = nlohmann::json::parse(text.str());
    Picture p;
    for (const auto& t : d["terrains"])
        if (t["path"] == "/Terrain") p.terrain_min = t["min"];
    for (const auto& o : d["objects"])
        if (o["path"] == "/Witness") p.witness_y = o["position"][1];
    return p;
}

class HeadlessCrater : public ::testing::Test {
protected:
    test::TempDir tmp;
    void run(const std::string& command) {
        const std::string line =
            "cd \"" + tmp.path().string() + "\" && \"" RUBBLE_EXE "\" " + command + " > run.log 2>&1";
        if (std::system(line.c_str()) == 0) return;
        std::ifstream log(tmp / "run.log");
        std::stringstream text;
        text << log.rdbuf();
        FAIL() << line << "\n" << text.str();
    }
    // The shipped script, or the same without the line that switches deformation on.
    void play(bool terrain_deform) {
        std::ifstream in(SCRIPT);
        ASSERT_TRUE(in.good()) << "no script at " SCRIPT;
        std::ofstream out(tmp / "script.txt");
        bool switched = false;
        for (std::string line; std::getline(in, line);) {
            const bool is_switch = line.find("scenesettings.TerDeform true") != std::string::npos;
            switched = switched || is_switch;
            if (!is_switch || terrain_deform) out << line << "\n";
        }
        out.close();
        ASSERT_TRUE(switched) << "the script no longer switches terrain deformation on";
        // Game speed 1, so that the script's frames are seconds of game time at 60 frames each.
        run("store set GameSpeed float 1 --store store.db");
        run("--headless --scene scenes/crater_test.json --store store.db --script script.txt");
        before = read_dump(tmp / "before.json");
        after = read_dump(tmp / "after.json");
    }
    Picture before, after;
};

TEST_F(HeadlessCrater, ChargeDigsACraterAndTheBlockInItSinks) {
    play(true);
    EXPECT_LT(after.terrain_min, before.terrain_min - 0.5f);
    EXPECT_LT(after.witness_y, before.witness_y - 0.3f);
}

TEST_F(HeadlessCrater, WithoutDeformationTheGroundStaysAsItWas) {
    play(false);
    EXPECT_EQ(after.terrain_min, before.terrain_min);
    EXPECT_NEAR(after.witness_y, before.witness_y, 0.02f);
}

}  // namespace
