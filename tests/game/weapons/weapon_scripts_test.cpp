// The weapons in the game itself: headless scripts in the weapons level fire from the player's
// start at the house and read the dumps, as a person at the keyboard would.
#include <string>

#include <gtest/gtest.h>

#include "shared/house.h"
#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

class Played : public ::testing::Test {
protected:
    // Runs the weapons level with `script`; the dumps it writes land in the temporary folder.
    void play(const std::string& script) {
        e2e::write_file(tmp / "script.txt", script);
        const e2e::Run r = e2e::run_game("--headless --seed 7 --scene scenes/weapons_test.json --store \"" +
                                         (tmp / "store.db").string() + "\" --script \"" +
                                         (tmp / "script.txt").string() + "\"");
        ASSERT_EQ(r.exit_code, 0) << r.output;
    }
    nlohmann::json dump(const std::string& name) { return e2e::read_json(tmp / name); }
    static int tagged(const nlohmann::json& d, const std::string& tag) {
        const auto& tags = d["counts"]["tags"];
        return tags.contains(tag) ? tags[tag].get<int>() : 0;
    }
    static int named(const nlohmann::json& d, const std::string& path) {
        int n = 0;
        for (const auto& o : d["objects"])
            if (o["path"] == path) ++n;
        return n;
    }
    std::string at(const std::string& name) { return "\"" + (tmp / name).string() + "\""; }

    test::TempDir tmp;
};

using shared::kHouseBlocks;

TEST_F(Played, AHeavyRocketFromThePlayersStartTakesACornerOffTheHouse) {
    // Turn towards the front left corner, fire once, look three seconds later.
    play("frames 10\nmouse move -215 0\nframes 2\ndump " + at("before.json") + "\nmouse down left\nframes 1\n" +
         "mouse up left\nwait 2\ndump " + at("hit.json") + "\nwait 1\ndump " + at("after.json") + "\n");
    const auto before = dump("before.json");
    EXPECT_EQ(tagged(before, "wall"), kHouseBlocks);
    EXPECT_EQ(tagged(before, "Rocket"), 0);
    const auto hit = dump("hit.json");
    EXPECT_EQ(named(hit, "/Rocket heavy"), 0);
    EXPECT_EQ(named(hit, "/Force explosion"), 1);
    EXPECT_GE(tagged(hit, "Explosion"), 1);
    const auto after = dump("after.json");
    EXPECT_LE(after["realTime"].get<double>() - before["realTime"].get<double>(), 3.1);
    EXPECT_LE(tagged(after, "wall"), kHouseBlocks - 8);
    EXPECT_GE(tagged(after, "Debries"), 20);
}

TEST_F(Played, ASmallGrenadeBreaksTheFrontWall) {
    play("frames 10\nkey down 2\nframes 2\nkey up 2\nmouse down left\nframes 1\nmouse up left\nwait 3\ndump " +
         at("after.json") + "\n");
    const auto after = dump("after.json");
    EXPECT_EQ(named(after, "/Grenade small"), 0);
    EXPECT_LT(tagged(after, "wall"), kHouseBlocks);
    EXPECT_GT(tagged(after, "Debries"), 0);
}

TEST_F(Played, APlacedPullingChargeDrawsFragmentsInAndBreaksBlocksAtIntervals) {
    // A heavy rocket first makes fragments; then a pulling charge is set off beside the hole.
    play("frames 10\nmouse move -215 0\nframes 2\nmouse down left\nframes 1\nmouse up left\nwait 2\n" +
         std::string("spawn Pull templates/weapons/charge_pull.json -2.5 10.5 -4.5\n") +
         "call /Pull Charge.Dead\ndump " + at("pull0.json") + "\nframes 4\ndump " + at("pull1.json") +
         "\nwait 3\ndump " + at("pull2.json") + "\n");
    const auto p0 = dump("pull0.json");
    const auto p2 = dump("pull2.json");
    EXPECT_EQ(named(p0, "/Explosion"), 1);  // made without a template: tagged, at the charge
    EXPECT_LT(tagged(p2, "wall"), tagged(p0, "wall"));
    // Fragments within the pull's reach end up closer to it.
    const double cx = -2.5, cy = 10.5, cz = -4.5;
    auto mean_distance = [&](const nlohmann::json& d) {
        double sum = 0;
        int n = 0;
        for (const auto& o : d["objects"]) {
            if (o["tag"] != "Debries") continue;
            const auto& p = o["position"];
            const double dx = p[0].get<double>() - cx, dy = p[1].get<double>() - cy, dz = p[2].get<double>() - cz;
            const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (dist < 2.8) {
                sum += dist;
                ++n;
            }
        }
        return n ? sum / n : 0.0;
    };
    const auto p1 = dump("pull1.json");
    EXPECT_GT(mean_distance(p1), 0);
    EXPECT_LT(mean_distance(p2), mean_distance(p1));
}

}  // namespace
