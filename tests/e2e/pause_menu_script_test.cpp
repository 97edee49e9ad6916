// The pause menu driven by a script, as a person at the keyboard would: Escape, a slider, Escape.
#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PauseMenuScript, EscapeTwiceOpensThenClosesAndTheNewSpeedIsStored) {
    test::TempDir tmp;
    const std::string store = "--store \"" + (tmp / "store.db").string() + "\"";
    const auto r = e2e::run_game_in(tmp.path(), "--headless --scene 2 --controls desktop --script \"" RUBBLE_PAUSE_SCRIPT
                                                "\" --dump resumed.json " + store);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const auto paused = e2e::read_json(tmp / "paused.json");
    EXPECT_EQ(paused["timeScale"], 0) << "the slider waits for the resume";
    EXPECT_NEAR(paused["settings"]["rate"].get<double>(), 0, 1e-9);
    const auto resumed = e2e::read_json(tmp / "resumed.json");
    EXPECT_NEAR(resumed["timeScale"].get<double>(), 2, 1e-6);

    const std::string listing = e2e::run_game("store list " + store).output;
    for (const char* line : {"GameSpeed\tfloat\t2\n", "sens\tfloat\t1\n", "FOV\tfloat\t60\n", "type\tint\t0\n",
                             "debries\tint\t10\n", "NP\tstring\t\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

// The whole way a newcomer goes, by the game's own buttons and keys, from the boot screen back
// to the main menu and out; the menu's choices outlive the restart and the trip to the menu.
TEST(PauseMenuScript, ANewcomersPathFromBootThroughTheLevelAndItsMenuToQuit) {
    test::TempDir tmp;
    const std::string store = "--store \"" + (tmp / "store.db").string() + "\"";
    const auto r = e2e::run_game_in(tmp.path(), "--headless --controls desktop --script \"" RUBBLE_NEWCOMER_SCRIPT "\" " + store);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "newcomer.json");
    EXPECT_EQ(d["buildIndex"], 1) << "back on the main menu";
    EXPECT_NEAR(d["settings"]["rate"].get<double>(), 2, 1e-6) << "the speed chosen in the menu";
    EXPECT_EQ(d["settings"]["type"], 3);
    const std::string listing = e2e::run_game("store list " + store).output;
    for (const char* line : {"GameSpeed\tfloat\t2\n", "type\tint\t3\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

}  // namespace
