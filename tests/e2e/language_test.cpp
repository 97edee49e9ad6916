// Languages from the command line: a first run as a German machine shows German and keeps it,
// a bad locale name is refused, and the translator's aid keeps to its own store.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// All runs in a test that name "store.db" share one file, so a language kept by the first is what
// the second finds.
class LanguageRuns : public ::testing::Test {
protected:
    test::TempDir tmp;
    std::string quoted(const std::string& name) const { return "\"" + (tmp / name).string() + "\""; }
    // The text shown at `path` after a headless main-menu run.
    std::string menu_text(const std::string& locale, const std::string& path) {
        // Starts directly on the main menu. Each call overwrites d.json but keeps the store.
        const auto r = e2e::run_game("--headless --scene 1 --frames 20 --store " + quoted("store.db") +
                                     " --system-language " + locale + " --dump " + quoted("d.json"));
        // EXPECT, because ASSERT returns without a value and will not compile in a function that
        // returns a string.
        EXPECT_EQ(r.exit_code, 0) << r.output;
        const auto dump = e2e::read_json(tmp / "d.json");
        for (const auto& o : dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == "Text") return c["text"];
        // Returned as if it were the text, so a failed comparison names the path that had none.
        return "(no text at " + path + ")";
    }
    std::string listing(const std::string& store) { return e2e::run_game("store list --store " + quoted(store)).output; }
};

TEST_F(LanguageRuns, TheFirstRunKeepsTheSystemLanguageOfThatRun) {
    EXPECT_EQ(menu_text("de_DE", "/Menu/Levels/Quit/Label"), "Beenden");
    EXPECT_NE(listing("store.db").find("LangNum\tint\t2\n"), std::string::npos) << listing("store.db");
    // A French system no longer matters: the first run stored LangNum 2, and the stored choice
    // wins over --system-language.
    EXPECT_EQ(menu_text("fr_FR", "/Menu/Levels/Quit/Label"), "Beenden");
}

TEST_F(LanguageRuns, ANameThatIsNoLocaleIsRefused) {
    // The quotes hand the semicolon to the game as part of the name; without them the shell would
    // split the command there and the game would see only "de".
    const auto r = e2e::run_game("--headless --frames 1 --store " + quoted("store.db") + " --system-language \"de;ls\"");
    EXPECT_NE(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("is not a locale name"), std::string::npos) << r.output;
}

TEST_F(LanguageRuns, TheAidWritesItsOwnStoreAndRefusesThePlayers) {
    // The player's store where the game keeps it, with a saved map slot the aid's keys could hit.
    const std::string env = "XDG_DATA_HOME=" + quoted("data") + " ";
    // Where the game puts its store under XDG_DATA_HOME. The first command below relies on that
    // default by passing no --store; the second names the same file outright and is refused.
    const std::string player = (tmp / "data" / "rubble" / "store.db").string();
    ASSERT_EQ(e2e::run_command(env + "\"" RUBBLE_EXE "\" store set Map0 string kept").exit_code, 0);
    const auto refused = e2e::run_command(env + "\"" RUBBLE_EXE "\" translate 1 --store \"" + player + "\"");
    EXPECT_EQ(refused.exit_code, 2) << refused.output;
    EXPECT_NE(refused.output.find("player's store"), std::string::npos) << refused.output;

    const auto r = e2e::run_command(env + "\"" RUBBLE_EXE "\" translate 1 --store " + quoted("aid.db"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // After the object's path come the texts, numbered from 0: Quit is 0 and Beenden is 2. The
    // aid's store uses the same number in its key, Quit2, and it matches the LangNum 2 of a German
    // first run.
    EXPECT_NE(r.output.find("/Menu/Levels/Quit/Label\tQuit\tВыход\tBeenden\tQuitter\tSalir\tSair\t終了\t退出\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(listing("aid.db").find("Quit2\tstring\tBeenden\n"), std::string::npos);
    const std::string kept = e2e::run_command(env + "\"" RUBBLE_EXE "\" store list").output;
    // Compared whole rather than searched, so a single key added to the player's store by the aid
    // fails the test.
    EXPECT_EQ(kept, "Map0\tstring\tkept\n");
}

TEST_F(LanguageRuns, TheAidNamesWhatItLacks) {
    // Each of the three calls lacks something different: the store option, the scene file, the
    // root object. All exit with 2, so the message is what tells them apart.
    const auto none = e2e::run_game("translate 1");
    EXPECT_EQ(none.exit_code, 2);
    EXPECT_NE(none.output.find("--store FILE are needed"), std::string::npos) << none.output;
    const auto bad = e2e::run_game("translate scenes/none.json --store " + quoted("aid.db"));
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.output.find("none.json"), std::string::npos) << bad.output;
    const auto root = e2e::run_game("translate 1 --root /Nowhere --store " + quoted("aid.db"));
    EXPECT_EQ(root.exit_code, 2);
    EXPECT_NE(root.output.find("no object \"/Nowhere\""), std::string::npos) << root.output;
}

}  // namespace
