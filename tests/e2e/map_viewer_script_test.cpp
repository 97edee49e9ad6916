// The map viewer driven by a script as a person would: opened from the pause menu, a map and a
// pack chosen by the panel's button and by the keyboard, a pause inside the viewer, then play.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// The catalogue's fields in a dump: the component on the desktop rig.
nlohmann::json catalogue(const nlohmann::json& dump) {
    for (const auto& o : dump.at("objects"))
        if (o.at("path") == "/Player")
            for (const auto& c : o.at("components"))
                if (c.at("type") == "Mapper") return c;
    return nullptr;
}

TEST(MapViewerScript, BrowsesByButtonsAndKeysAndKeepsThePlayersSpeedThroughAPause) {
    test::TempDir tmp;
    const std::string store = "--store \"" + (tmp / "store.db").string() + "\"";
    ASSERT_EQ(e2e::run_game("store set GameSpeed float 0.7 " + store).exit_code, 0);
    const auto r = e2e::run_game_in(tmp.path(), "--headless --scene 2 --controls desktop --script \"" RUBBLE_MAP_VIEWER_SCRIPT
                                                "\" " + store);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const auto next = e2e::read_json(tmp / "next.json");
    ASSERT_FALSE(catalogue(next).is_null());
    EXPECT_EQ(catalogue(next)["inuse"], true);
    EXPECT_EQ(catalogue(next)["cmapnum"], 1);
    EXPECT_NEAR(next["timeScale"].get<double>(), 1, 1e-6) << "the viewer runs at speed 1";
    EXPECT_NEAR(next["settings"]["rate"].get<double>(), 0.7, 1e-6) << "without taking the player's speed";

    const auto pack = e2e::read_json(tmp / "second_pack.json");
    EXPECT_EQ(pack["ui"]["selected"], "/Map viewer/Bar/Packs/Pack 2") << "right from the first pack";
    EXPECT_EQ(catalogue(pack)["cpack"], 1);
    EXPECT_EQ(catalogue(pack)["cmapnum"], 0);

    const auto played = e2e::read_json(tmp / "played.json");
    EXPECT_EQ(catalogue(played)["inuse"], false);
    EXPECT_NEAR(played["timeScale"].get<double>(), 0.7, 1e-6);
    const std::string listing = e2e::run_game("store list " + store).output;
    EXPECT_NE(listing.find("GameSpeed\tfloat\t0.7\n"), std::string::npos) << listing;
}

}  // namespace
