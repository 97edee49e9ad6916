// The scene dump as tools read it: always whole JSON, and never a half-written file.
#include "engine/app/dump.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/url_opener.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// Builds small scenes, dumps them and checks the resulting JSON, either straight from dump_scene
// or through the file that write_dump leaves. The tests that change engine state take a dump
// before and after, so the empty form of a field is pinned down as well as the filled one. The two
// file tests start with an earlier dump in place: one expects it to be replaced, the other to
// survive a failed write.
class Dump : public test::SceneFixture {
protected:
    Dump() { new_scene(); }
    // Reads in binary so that bytes compare exactly as stored. A file that cannot be opened gives
    // an empty string.
    std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Dump, BytesThatAreNotUtf8AreReplacedNotFatal) {
    // A name and a text as a player might type them, cut in the middle of a character.
    eng::Object* o = scene().create_object("Caf\xC3");
    // Neither byte can occur in UTF-8, so each becomes its own replacement character: two here,
    // and one for the lone lead byte in the name.
    o->add_component<eng::Text>()->text = "bad \xFF\xFE text";
    const auto file = tmp / "dump.json";
    std::ofstream(file) << "{\"previous\": true}\n";
    ASSERT_NO_THROW(eng::write_dump(engine(), file.string()));
    const nlohmann::json d = nlohmann::json::parse(read(file));
    // EF BF BD is U+FFFD in UTF-8. The library's dump() leaves non-ASCII characters unescaped by
    // default, so the raw bytes can be searched for.
    EXPECT_NE(d.dump().find("Caf\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(d.dump().find("bad \xEF\xBF\xBD\xEF\xBF\xBD text"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "dump.json.tmp"));
}

TEST_F(Dump, PagesTheGameAskedToOpenAreListed) {
    EXPECT_EQ(eng::dump_scene(engine())["services"]["openedUrls"], nlohmann::json::array());
    engine().url_opener().open("https://example.org/help");
    test::LogRecorder log;
    engine().url_opener().open("http://example.org/refused");
    // Only the https address is listed; the refused http one leaves no trace in the array.
    EXPECT_EQ(eng::dump_scene(engine())["services"]["openedUrls"], nlohmann::json::array({"https://example.org/help"}));
}

TEST_F(Dump, EventsWaitingAndTheLastFetchAreListed) {
    const nlohmann::json before = eng::dump_scene(engine())["services"];
    EXPECT_EQ(before["eventsQueued"], nlohmann::json::array());
    EXPECT_EQ(before["eventsSent"], nlohmann::json::array());
    // The outer parentheses are needed: without them the macro would split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(before["remoteConfig"], (nlohmann::json{{"lastFetch", nullptr}, {"source", "none"}}));
    engine().analytics().event("Review", {{"stars", "2"}, {"comment", "hard"}});
    engine().remote_config().start_fetch();
    // The fetch result is collected by poll. Before it lastFetch is null; afterwards it is an
    // object, even though no server answered and the HTTP code is 0.
    engine().remote_config().poll();
    const nlohmann::json after = eng::dump_scene(engine())["services"];
    EXPECT_EQ(after["eventsQueued"],
              nlohmann::json::parse(R"([{"name": "Review", "params": {"stars": "2", "comment": "hard"}}])"));
    EXPECT_EQ(after["remoteConfig"]["lastFetch"],
              nlohmann::json::parse(R"({"fromServer": false, "changed": false, "httpCode": 0, "error": ""})"));
}

TEST_F(Dump, TheFocusedControlIsNamedByItsPath) {
    EXPECT_EQ(eng::dump_scene(engine())["ui"], (nlohmann::json{{"selected", nullptr}, {"focusVisible", false}}));
    eng::Object* menu = scene().create_object("Menu");
    menu->add_component<eng::Canvas>()->navigation = true;
    menu->add_component<eng::RectTransform>();
    eng::Object* play = scene().create_object("Play", &menu->transform());
    play->add_component<eng::RectTransform>();
    play->add_component<eng::Button>();
    // The key goes in before the frame that handles it. Nothing was selected until then, so focus
    // lands on the menu's one button and becomes visible.
    engine().input().key_event("down", true);
    run_frames(1);
    EXPECT_EQ(eng::dump_scene(engine())["ui"], (nlohmann::json{{"selected", "/Menu/Play"}, {"focusVisible", true}}));
}

TEST_F(Dump, AFailedDumpLeavesTheLastOneWhole) {
    const auto file = tmp / "dump.json";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the dump is tried. A directory then takes the temporary file's name, which cannot be
    // opened for writing.
    std::ofstream(file) << "{\"previous\": true}\n";
    // The temporary file cannot be made: the dump fails with the file's name.
    std::filesystem::create_directory(tmp / "dump.json.tmp");
    try {
        eng::write_dump(engine(), file.string());
        // Records the failure without leaving the test, so the old file is still compared below.
        ADD_FAILURE() << "the dump was written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(read(file), "{\"previous\": true}\n");
}

}  // namespace
