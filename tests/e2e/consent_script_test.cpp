// The consent screen of a first start, through the real boot screen and main menu by the keys, and
// a later start that no longer shows it.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// Returns the state of the first object with this path. A missing object is recorded as a failure
// as well as returning false, so an EXPECT_FALSE cannot pass just because the path is gone.
bool active(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o["active"].get<bool>();
    ADD_FAILURE() << path << " is not in the dump";
    return false;
}

TEST(ConsentScript, AFirstStartIsHeldUntilAcceptedThenReachesTheFirstLevel) {
    test::TempDir tmp;
    // The quotes keep a path with spaces in one argument. Both starts below use this same store,
    // which is how the second can know of the first.
    const std::string store = "--store \"" + (tmp / "store.db").string() + "\"";
    const auto r = e2e::run_game_in(tmp.path(), "--headless --controls desktop --script \"" RUBBLE_CONSENT_SCRIPT "\" " + store);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const auto open = e2e::read_json(tmp / "consent_open.json");
    EXPECT_EQ(open["buildIndex"], 1);
    EXPECT_TRUE(active(open, "/Consent"));
    // The menu's scene is loaded but held: its time scale stays 0 until the consent is given.
    EXPECT_EQ(open["timeScale"], 0);
    const auto notice = e2e::read_json(tmp / "consent_notice.json");
    EXPECT_TRUE(active(notice, "/Consent")) << "neither Escape nor Continue without the switch close it";
    EXPECT_TRUE(active(notice, "/Consent/Card/Notice"));
    EXPECT_EQ(notice["gameTime"], open["gameTime"]) << "game time stood still";
    const auto done = e2e::read_json(tmp / "consent_done.json");
    EXPECT_FALSE(active(done, "/Consent"));
    // Compared with a tolerance, as 0.3 has no exact binary form and a float widened to double
    // differs from the literal.
    EXPECT_NEAR(done["timeScale"].get<double>(), 0.3, 1e-6);
    const auto level = e2e::read_json(tmp / "level.json");
    EXPECT_EQ(level["buildIndex"], 2);
    EXPECT_NE(e2e::run_game("store list " + store).output.find("GDPL\tstring\t\n"), std::string::npos);

    // The next start goes straight to the menu.
    e2e::write_file(tmp / "again.txt", "wait 2\ndump again.json\nquit\n");
    // This script only waits, dumps and quits, so the consent screen can be closed here only
    // because of what the first run stored.
    const auto again = e2e::run_game_in(tmp.path(), "--headless --script again.txt " + store);
    ASSERT_EQ(again.exit_code, 0) << again.output;
    const auto d = e2e::read_json(tmp / "again.json");
    EXPECT_EQ(d["buildIndex"], 1);
    EXPECT_FALSE(active(d, "/Consent"));
    EXPECT_NEAR(d["timeScale"].get<double>(), 0.3, 1e-6);
}

}  // namespace
