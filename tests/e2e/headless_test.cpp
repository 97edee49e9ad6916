// The game run headless as a person or a tool would: store, settings, script and dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// GoogleTest builds a new fixture for each TEST_F, so the folder and the store in it belong to one
// test. Within a test, each run is a separate process, and what one run saves reaches the next
// through the same store.db.
class Headless : public ::testing::Test {
protected:
    test::TempDir tmp;
    std::string store() const { return "--store \"" + (tmp / "store.db").string() + "\""; }
    // Reads the store back through the game's own `store list`, one "key, tab, type, tab, value"
    // per line. Searches include the final newline, so "float\t2\n" cannot match a stored 2.5 or
    // 20.
    std::string list_store() { return e2e::run_game("store list " + store()).output; }
};

TEST_F(Headless, EmptyStoreRunsTheLoadingSequenceAndWritesItsDefaults) {
    const auto r = e2e::run_game("--headless --frames 30 " + store() + " --dump \"" + (tmp / "d.json").string() + "\"");
    // ASSERT rather than EXPECT: after a failed run there may be no dump to read, and the game's
    // output says more than a JSON error would.
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string listing = list_store();
    EXPECT_NE(listing.find("ExplosionMult\tfloat\t2\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("GameSpeed\tfloat\t0.3\n"), std::string::npos) << listing;

    const auto d = e2e::read_json(tmp / "d.json");
    EXPECT_EQ(d["frame"], 30);
    const auto& s = d["settings"];
    EXPECT_EQ(s["type"], 0);
    EXPECT_EQ(s["debries"], 10);
    // Compared with a tolerance because 0.3 has no exact binary form: as a single-precision float
    // it widens to about 0.300000012, which is off by 1.2e-8 and well within 1e-6.
    EXPECT_NEAR(s["rate"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(s["Scat"], 0);
    EXPECT_EQ(s["ProDest"], false);
    EXPECT_EQ(s["Smoke"], true);
    EXPECT_EQ(s["Light"], true);
    EXPECT_EQ(s["Collapses"], true);
    EXPECT_EQ(s["TerDeform"], false);
    EXPECT_EQ(s["ExplMult"], 2);
    EXPECT_EQ(s["NP"], false);
    // The main menu's speed is applied, then the consent screen of a fresh store holds it.
    EXPECT_EQ(d["timeScale"], 0);
    // The step that came with the 0.3 speed stays even though time now stands still. An untouched
    // step would read 0.02, as in StoredSpeedBelowTheFloorKeepsTheDefaultStep.
    EXPECT_NEAR(d["fixedDeltaTime"].get<double>(), 0.01, 1e-6);
}

TEST_F(Headless, TheBodyCountLeavesOutThePlayerOfTheSchemeNotInUse) {
    for (const char* scheme : {"desktop", "touch"}) {
        // One dump per scheme, so the second pass cannot read the first one's file by mistake.
        const auto dump = tmp / (std::string(scheme) + ".json");
        const auto r = e2e::run_game(std::string("--headless --scene 2 --frames 2 --controls ") + scheme + " " + store() +
                                     " --dump \"" + dump.string() + "\"");
        ASSERT_EQ(r.exit_code, 0) << r.output;
        const auto d = e2e::read_json(dump);
        // Counted from the same dump's object list instead of a fixed number, so the test holds
        // when the scene gains or loses bodies. Each comparison adds 1 for a Rigidbody on an
        // active object and 0 for anything else, including bodies on inactive objects.
        int active_bodies = 0;
        for (const auto& o : d["objects"])
            for (const auto& c : o["components"]) active_bodies += o["active"] == true && c["type"] == "Rigidbody";
        EXPECT_EQ(d["counts"]["rigidbodies"], active_bodies) << scheme;
    }
}

TEST_F(Headless, StoredAndRemoteMultipliersAreClamped) {
    struct Case {
        const char* stored;
        const char* remote;  // nullptr: no remote file
        const char* expected;
    };
    // The range is 0.25 to 4. A stored 10 comes down to 4 and a stored 0.1 goes up to 0.25. A
    // remote 3 replaces the stored 1, and a remote 12 is clamped to 4 just as a stored value is.
    for (const Case& c : {Case{"10", nullptr, "4"}, Case{"0.1", nullptr, "0.25"}, Case{"1", "3", "3"},
                          Case{"1", "12", "4"}}) {
        // Sets the value anew for each case, since the store is shared and the run before has
        // rewritten it: after the first case it holds 4, not 10.
        ASSERT_EQ(e2e::run_game("store set ExplosionMult float " + std::string(c.stored) + " " + store()).exit_code, 0);
        std::string remote;
        if (c.remote) {
            e2e::write_file(tmp / "remote.json", std::string("{\"ExplosionMult\": ") + c.remote + "}");
            remote = " --remote-config \"" + (tmp / "remote.json").string() + "\"";
        }
        const auto r = e2e::run_game("--headless --frames 2 " + store() + remote);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        // Looks in the store after the game has ended, so the clamped value must have been written
        // back and not merely used during the run.
        EXPECT_NE(list_store().find(std::string("ExplosionMult\tfloat\t") + c.expected + "\n"), std::string::npos)
            << "stored " << c.stored << ", remote " << (c.remote ? c.remote : "none");
    }
}

TEST_F(Headless, ScriptDrivesTheGameAndBadLinesStopIt) {
    // Covers a setting changed by object path and field, a spawn without a template ("-"), a
    // trailing comment and a quoted path. The dump is asked for by the script itself, so it shows
    // the state at that point.
    e2e::write_file(tmp / "ok.txt",
                    "frames 5\n"
                    "set /Settings scenesettings.ExplMult 3\n"
                    "spawn Probe - 1 2 3\n"
                    "frames 1  # a comment\n"
                    "dump \"" + (tmp / "d.json").string() + "\"\n");
    auto r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "ok.txt").string() + "\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "d.json");
    // 5 frames and then 1 more; the set and spawn lines take no frame of their own.
    EXPECT_EQ(d["frame"], 6);
    EXPECT_EQ(d["settings"]["ExplMult"], 3);
    bool probe = false;
    // Stays false when no /Probe exists. The integers 1, 2, 3 also match positions dumped as 1.0,
    // 2.0, 3.0, because nlohmann::json compares numbers by value across its integer and float
    // types.
    for (const auto& o : d["objects"])
        if (o["path"] == "/Probe") probe = o["position"] == nlohmann::json::array({1, 2, 3});
    EXPECT_TRUE(probe);

    // The first line is valid, so the reported ":2" shows that lines are counted from 1 and that
    // the script stopped at the failing one. This line is well formed but names an object that is
    // not there; typo.txt below has an unknown command, and both end with exit code 3.
    e2e::write_file(tmp / "bad.txt", "frames 1\ncall /Nowhere scenesettings.SetSpeed\n");
    r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "bad.txt").string() + "\"");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.output.find("bad.txt:2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/Nowhere"), std::string::npos) << r.output;

    e2e::write_file(tmp / "typo.txt", "frames 1\njump 3\n");
    r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "typo.txt").string() + "\"");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.output.find("typo.txt:2"), std::string::npos) << r.output;

    // none.txt is never written. There is no script line to point at, so only the file name and a
    // nonzero exit are required.
    r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "none.txt").string() + "\"");
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.output.find("none.txt"), std::string::npos) << r.output;
}

// A house spawned past the float range once broke the broadphase rebuild (a double free at
// y = 3.5e38, a stack overflow at z = -1e39): the script stops at that line instead.
TEST_F(Headless, AHouseSpawnedPastTheFloatRangeIsRefused) {
    // The largest finite float is about 3.4e38. 3.5e38 lies just past it, and -1e39 tries the
    // negative side on another axis; both are ordinary finite doubles, so they parse without
    // trouble and must be caught by range.
    for (const char* where : {"0 3.5e38 0", "0 0 -1e39"}) {
        e2e::write_file(tmp / "far.txt", std::string("frames 2\nspawn Far templates/maps/house.json ") + where + "\nframes 5\n");
        const auto r = e2e::run_game("--headless --scene scenes/destruction_test.json " + store() + " --script \"" +
                                     (tmp / "far.txt").string() + "\"");
        EXPECT_EQ(r.exit_code, 3) << where << "\n" << r.output;
        EXPECT_NE(r.output.find("far.txt:2"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("out of range"), std::string::npos) << r.output;
    }
}

// The README's example script, cut out of the README itself so the two cannot drift apart.
std::string readme_example() {
    std::ifstream in(RUBBLE_README);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t intro = readme.find("Example (the end-to-end tests run it as it stands");
    const size_t start = readme.find("```text\n", intro);
    // 8 is the length of the opening fence with its newline. With the fence at 100 and the closing
    // newline at 150, the script is the 43 characters from 108 to 150, that last newline included.
    const size_t end = readme.find("\n```", start + 8);
    // Checked only after all three searches: find from npos gives npos again, and npos + 8 wraps
    // to 7, so `end` alone may look valid when the fence is missing. An unreadable README gives
    // empty text and ends here too, and the caller's ASSERT_FALSE reports it.
    if (intro == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
    return readme.substr(start + 8, end + 1 - (start + 8));
}

TEST_F(Headless, TheReadmesExampleScriptRuns) {
    const std::string example = readme_example();
    ASSERT_FALSE(example.empty()) << "no example script in " << RUBBLE_README;
    e2e::write_file(tmp / "example.txt", example);
    // Runs inside the temporary folder because the example names its files relatively; "example
    // dump.json" below is written there by the script. The values expected below come from the
    // README's text, so a change to the example needs a change here.
    const auto r = e2e::run_game_in(tmp.path(), "--headless --scene 2 " + store() + " --script example.txt");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "example dump.json");
    EXPECT_EQ(d["settings"]["ExplMult"], 3);
    std::string sign, cam;
    for (const auto& o : d["objects"])
        for (const auto& c : o["components"]) {
            if (o["path"] == "/Sign post" && c["type"] == "Text") sign = c["text"];
            if (o["path"] == "/Player" && c["type"] == "FirstPersonController") cam = c["cam"];
        }
    // Inside quotes a # is part of the text and inner quotes survive, unlike the bare # that
    // starts a comment in ok.txt above.
    EXPECT_EQ(sign, R"(Mind the "gap" # not a comment)");
    EXPECT_EQ(cam, "/LoadingCamera");
}

// Without --scene the run starts at the boot screen, which opens the main menu.
TEST_F(Headless, TheRunStartsAtBootAndReachesTheMainMenu) {
    const auto r = e2e::run_game("--headless --frames 30 " + store() + " --dump \"" + (tmp / "d.json").string() + "\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "d.json");
    EXPECT_EQ(d["buildIndex"], 1);
    bool quit = false;
    for (const auto& o : d["objects"]) quit = quit || o["path"] == "/Menu/Levels/Quit";
    EXPECT_TRUE(quit);
}

TEST_F(Headless, QuitOnTheMainMenuEndsTheRunWithExitZero) {
    // The 1000 frames after the press are there to be skipped: if the press did not end the run,
    // the frame count would pass 1000 instead of staying near 30.
    e2e::write_file(tmp / "quit.txt", "frames 30\ncall \"/Menu/Levels/Quit\" Button.press\nframes 1000\n");
    const auto r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "quit.txt").string() + "\" --dump \"" +
                                 (tmp / "d.json").string() + "\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // The dump is written even though the script was cut short, which is what lets the frame be
    // checked.
    const auto d = e2e::read_json(tmp / "d.json");
    EXPECT_EQ(d["buildIndex"], 1);
    EXPECT_LT(d["frame"].get<int>(), 40) << "the run ended at the press, not after the script";
}

TEST_F(Headless, ABadCommandLineIsRefusedWithAMessage) {
    // One folder where a file is expected, and one file where a folder is expected ("a
    // file/store.db"). The spaces in both names also require the paths to arrive whole.
    std::filesystem::create_directories(tmp / "a folder");
    e2e::write_file(tmp / "a file", "");
    struct Case {
        std::string args;
        const char* message;  // part of what the person sees
    } cases[] = {
        {"--headless --frames -5", "--frames"},
        {"--headless --frames 2.5", "--frames"},
        // Every comparison with NaN is false, so a range check alone lets it through.
        {"--headless --frames 2 --frame-time nan", "--frame-time"},
        {"--headless --frames 2 --frame-time inf", "--frame-time"},
        {"--headless --script \"" + (tmp / "a folder").string() + "\"", "a folder"},
        // A device that never ends: read up to the cap, then refused.
        {"--headless --script /dev/zero", "larger than 16 MB"},
        {"store list --store \"" + (tmp / "a folder").string() + "\"", "a folder"},
        {"store list --store \"" + (tmp / "a file" / "store.db").string() + "\"", "a file"},
        {"store get type --store \"" + (tmp / "a file" / "store.db").string() + "\"", "a file"},
    };
    for (const Case& c : cases) {
        // Cases about the store bring their own --store; the others get the test's, which keeps
        // them away from the default one.
        const auto r = e2e::run_game(c.args + (c.args.find("--store") == std::string::npos ? " " + store() : ""));
        EXPECT_NE(r.exit_code, 0) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(Headless, HelpAndVersionAnswerWithExitZero) {
    struct Case {
        const char* args;
        // Fragments rather than the whole text, so the help can grow or be rearranged around them.
        std::vector<std::string> shown;
    } cases[] = {
        {"--help", {"--headless", "--script", "rubble store", "--version"}},
        {"--version", {"rubble " RUBBLE_VERSION}},
        {"store --help", {"usage: rubble store list", "rubble store set KEY"}},
        {"store -h", {"usage: rubble store list"}},
    };
    for (const Case& c : cases) {
        const auto r = e2e::run_game(c.args);
        EXPECT_EQ(r.exit_code, 0) << c.args << "\n" << r.output;
        for (const std::string& text : c.shown)
            EXPECT_NE(r.output.find(text), std::string::npos) << c.args << " lacks " << text << "\n" << r.output;
    }
}

TEST_F(Headless, StoredSpeedBelowTheFloorKeepsTheDefaultStep) {
    // 0.004 is still applied as the time scale, but the physics step stays at 0.02, whereas the
    // default speed of 0.3 brings 0.01.
    ASSERT_EQ(e2e::run_game("store set GameSpeed float 0.004 " + store()).exit_code, 0);
    e2e::write_file(tmp / "slow.txt", "frames 2\ndump \"" + (tmp / "d.json").string() + "\"\n");
    const auto r = e2e::run_game("--headless " + store() + " --script \"" + (tmp / "slow.txt").string() + "\"");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto d = e2e::read_json(tmp / "d.json");
    EXPECT_NEAR(d["timeScale"].get<double>(), 0.004, 1e-6);
    EXPECT_NEAR(d["fixedDeltaTime"].get<double>(), 0.02, 1e-6) << "the engine's step was never replaced";
    EXPECT_NE(list_store().find("GameSpeed\tfloat\t0.004\n"), std::string::npos) << "and nothing rewrote it";
}

}  // namespace
