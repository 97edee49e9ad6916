// The custom charge in the running game: typed in the weapon menu, equipped, placed and set off
// by a headless touch player; the explosion carries the typed radius and power.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// Finds a component by object path and type in a JSON dump of the running game; the test below
// uses it to follow the custom charge from menu to explosion. The result points into the dump, so
// the dump must outlive it, and it is null when nothing matches.
const nlohmann::json* component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path)
            for (const auto& c : o["components"])
                if (c["type"] == type) return &c;
    return nullptr;
}

TEST(CustomChargePlayed, ExplodesWithTheTypedRadiusAndPower) {
    test::TempDir tmp;
    // The game runs inside the temporary folder, so the relative store.db and the dumps read below
    // end up there and vanish with it.
    const e2e::Run r = e2e::run_game_in(tmp.path(), "--headless --seed 7 --scene scenes/level1.json --controls touch "
                                                    "--store store.db --script \"" + std::string(RUBBLE_SCRIPT) + "\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const auto menu = e2e::read_json(tmp.path() / "menu.json");
    EXPECT_EQ(menu["timeScale"], 0) << "the open menu holds the game";
    EXPECT_EQ(menu["weapons"]["menu"]["equipped"], "Custom charge");

    const auto placed = e2e::read_json(tmp.path() / "placed.json");
    EXPECT_FLOAT_EQ(placed["timeScale"].get<float>(), 0.3f) << "Play gives the game its speed back";
    const nlohmann::json* charge = component(placed, "/Custom charge", "Charge");
    ASSERT_TRUE(charge) << "the placed charge";
    EXPECT_FLOAT_EQ((*charge)["radius"].get<float>(), 3.5f);
    EXPECT_FLOAT_EQ((*charge)["force"].get<float>(), 240);
    // The typed radius 3.5 is above the 2.5 limit.
    EXPECT_EQ((*charge)["Explosion"], "template Explosion large") << "radius 2.5 and up: the large visual";

    const auto boom = e2e::read_json(tmp.path() / "boom.json");
    EXPECT_EQ(boom["weapons"]["armedCharges"], 0);
    const nlohmann::json* e = component(boom, "/Explosion", "Explosion");
    ASSERT_TRUE(e) << "the fire button sets placed charges off";
    EXPECT_FLOAT_EQ((*e)["distance"].get<float>(), 3.5f);
    EXPECT_FLOAT_EQ((*e)["Hit"].get<float>(), 240);
    // The duration was left at its default.
    EXPECT_FLOAT_EQ((*e)["duration"].get<float>(), 0.2f);

    // At its start the level's multiplier scales the power.
    const auto started = e2e::read_json(tmp.path() / "started.json");
    const nlohmann::json* s = component(started, "/Explosion", "Explosion");
    ASSERT_TRUE(s);
    // The previous dump still shows the plain 240. Here it is multiplied, so a multiplier of 0.5
    // would give 120.
    EXPECT_FLOAT_EQ((*s)["Hit"].get<float>(), 240 * started["settings"]["ExplMult"].get<float>());
}

}  // namespace
