// Script lines as a person types them: words, quoted words, JSON values at the end of a line,
// and the lines that must stop the run with their number and reason.
#include "engine/app/automation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "tests/support/scene_fixture.h"

namespace {

// Drives eng::Script against a small live scene and compares the error text, the frame count and
// the changed widgets with expected values. The fixture makes two objects, A with a Text and a
// Toggle and B bare, which script lines reach as /A and /B. run() parses a text under the name
// s.txt, then alternates before_frame with single engine frames until the script ends or throws.
// Within one test the scene and the frame counter carry over from one run() to the next, so what
// one script changed is still there for the following one.
class ScriptTest : public test::SceneFixture {
protected:
    ScriptTest() {
        new_scene();
        a_ = scene().create_object("A");
        b_ = scene().create_object("B");
        text_ = a_->add_component<eng::Text>();
        toggle_ = a_->add_component<eng::Toggle>();
    }
    // Reads and runs the script; the error it stopped with, or "" when it ran to its end.
    std::string run(const std::string& text) {
        // Parsing and running share one try, so a ScriptError from either comes back the same way
        // and the caller cannot tell which stage refused the line. An exception of another type
        // passes through and fails the test.
        try {
            eng::Script script = eng::Script::parse(text, "s.txt");
            // A true result asks for one more frame, false ends the script. Lines that need no
            // frame still take effect: a lone set line leaves its value behind with frames_run_
            // unchanged.
            while (script.before_frame(engine())) {
                run_frames(1);
                ++frames_run_;
            }
        } catch (const eng::ScriptError& e) {
            return e.what();
        }
        return "";
    }

    int frames_run_ = 0;
    eng::Object* a_ = nullptr;
    eng::Object* b_ = nullptr;
    eng::Text* text_ = nullptr;
    eng::Toggle* toggle_ = nullptr;
};

// Quotes keep 42 a string instead of a number, and protect double spaces and the # sign. The
// patterns are raw strings, so the script itself holds a backslash and a t, which must arrive as
// one real tab.
TEST_F(ScriptTest, StringValuesArriveAsWritten) {
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {R"(set /A Text.text "42")", "42"},
        {R"(set /A Text.text "two  words")", "two  words"},
        {R"(set /A Text.text "say \"hi\" # not a comment")", R"(say "hi" # not a comment)"},
        {R"(set /A Text.text "tab\there"   # a comment)", "tab\there"},
        {"set /A Text.text word  # a comment", "word"},
    };
    for (const Case& c : cases) {
        // Cleared so that the text compared below can only have come from this case's line.
        text_->text = "";
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(text_->text, c.text) << c.line;
    }
}

// A key tap takes a frame of its own, while key down, key up, touch and quit lines add none:
// "frames 2", a tap, a down, an up and quit make 2 + 1 = 3. Several cases use CRLF line ends,
// which must not stick to the last word.
TEST_F(ScriptTest, CountsAndKeysAreTakenAsWritten) {
    struct Case {
        std::string script;
        int frames;
    } cases[] = {
        {"frames 3\n", 3},
        {"frames 0\nframes 2\n", 2},
        {"frames 2\r\nkey tap escape\r\nkey down \"left shift\"\r\nkey up \"left shift\"\r\nquit\r\n", 3},
        {"frames 1\r\n\r\n# a comment\r\nframes 1 # another\r\n", 2},
        {"key tap f12\ntouch down 0 5 5\ntouch up 0\nframes 1\n", 2},
        {"key tap \"gamepad a\"\nkey down \"gamepad dpad down\"\nkey up \"gamepad dpad down\"\n", 1},
    };
    for (const Case& c : cases) {
        // run() only ever adds to the counter, so it starts from zero for each script.
        frames_run_ = 0;
        EXPECT_EQ(run(c.script), "") << c.script;
        EXPECT_EQ(frames_run_, c.frames) << c.script;
    }
}

// The second half depends on the first: null has to clear a reference that was really set.
TEST_F(ScriptTest, AnObjectIsNamedByItsPath) {
    EXPECT_EQ(run(R"(set /A Toggle.graphic {"id": "/B"})"), "");
    EXPECT_EQ(toggle_->graphic.get(), b_);
    EXPECT_EQ(run("set /A Toggle.graphic null"), "");
    EXPECT_EQ(toggle_->graphic.get(), nullptr);
}

// Line numbers start at 1, so a fault after "frames 1" is reported at 2. A single bare word is
// accepted as a text value elsewhere, but two bare words are taken as JSON and refused. Key names
// are case-sensitive: "escape" is known, "Escape" is not. 1e12 is refused as a frame count
// although its value is whole.
TEST_F(ScriptTest, ABadLineStopsTheScriptWithItsNumberAndReason) {
    struct Case {
        std::string script;
        const char* message;  // the start of the message
    } cases[] = {
        {"frames 1\nset /A Text.text \"open\n", "s.txt:2: a quote is not closed"},
        {"set /A Text.text {\"a\": \"open}\n", "s.txt:1: a quote is not closed"},
        {"dump \"d.json\"x\n", "s.txt:1: a quoted word goes on after its closing quote"},
        {"dump d\"x\".json\n", "s.txt:1: a quote inside a word"},
        {"dump \"bad \\q escape\"\n", "s.txt:1: bad escape"},
        {"set /A Text.text {\"a\": }\n", "s.txt:1: not a JSON value"},
        {"set /A Text.text two words\n", "s.txt:1: not a JSON value"},
        {"frames 1\nframes 2.7\n", "s.txt:2: a frame count is a whole number"},
        {"frames 1e12\n", "s.txt:1: a frame count is a whole number"},
        {"frames 99999999999\n", "s.txt:1: a frame count is a whole number"},
        {"frames -1\n", "s.txt:1: a frame count is a whole number"},
        {"frames\t\n", "s.txt:1: wrong number of words"},
        {"touch down 1.5 10 10\n", "s.txt:1: a touch id is a whole number"},
        {"key tap jump\n", "s.txt:1: unknown key \"jump\""},
        {"key down \"left shif\"\n", "s.txt:1: unknown key \"left shif\""},
        {"key down Escape\n", "s.txt:1: unknown key \"Escape\""},
        {"key tap \"gamepad z\"\n", "s.txt:1: unknown key \"gamepad z\""},
        {"frames 1\nscreenshot shot.png\n", "s.txt:2: no window to take screenshot shot.png from"},
    };
    for (const Case& c : cases) {
        const std::string error = run(c.script);
        // rfind with position 0 can match only at the very start, so this is a prefix test: 0 when
        // the error begins with the message, npos otherwise.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.script << "\ngave: " << error;
    }
}

// Finite as doubles but infinite as floats: refused with the line, nothing moves or appears.
TEST_F(ScriptTest, NumbersPastTheFloatRangeAreRefused) {
    // The largest float is about 3.4e38, so 3.5e38 lies just past it.
    struct Case {
        const char* line;
        const char* message;  // the start of the message
    } cases[] = {
        {"spawn P - 0 3.5e38 0", "s.txt:1: \"3.5e38\" is out of range"},
        {"spawn P - 0 0 -1e39", "s.txt:1: \"-1e39\" is out of range"},
        {"spawn P - 0 0 0 1e39", "s.txt:1: \"1e39\" is out of range"},
        {"mouse move 1e308 1e308", "s.txt:1: \"1e308\" is out of range"},
        {"touch down 0 1e39 0", "s.txt:1: \"1e39\" is out of range"},
        {"wheel -1e39", "s.txt:1: \"-1e39\" is out of range"},
        {"set /A Text.color [1, 1e39, 1, 1]", "s.txt:1: /A Text.color: expected a number from"},
    };
    // A position away from the origin, so that a reset to zero would show up as well as a move.
    a_->transform().set_position(eng::vec3(1, 2, 3));
    for (const Case& c : cases) {
        const std::string error = run(c.line);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.line << "\ngave: " << error;
        // The spawn lines name their object P; a refused line must not leave it behind half made.
        EXPECT_EQ(scene().find_path("/P"), nullptr) << c.line;
        EXPECT_EQ(text_->color, eng::vec4(1)) << c.line;
        EXPECT_TRUE(std::isfinite(engine().input().mousePosition().x)) << c.line;
        EXPECT_EQ(a_->transform().position(), eng::vec3(1, 2, 3)) << c.line;
    }
}

TEST_F(ScriptTest, ACallWithAnArgumentTheMethodCannotTakeStopsBeforeTheCall) {
    auto* d = b_->add_component<eng::Dropdown>();
    d->options = {"a", "b", "c"};
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"call /B Dropdown.set_value abc", "s.txt:1: Dropdown.set_value not called: \"abc\" is not a number"},
        {"call /B Dropdown.set_value 1e300", "s.txt:1: Dropdown.set_value not called: 1e+300 is out of range"},
        {"call /A Toggle.set_is_on nan", "s.txt:1: Toggle.set_is_on not called: expected true or false"},
        {"call /B Dropdown.set_value 2", ""},
    };
    // The accepted call comes last, so the dropdown's final value of 2 is its doing. The number in
    // the 1e300 message is printed from the parsed value, hence 1e+300.
    for (const Case& c : cases) {
        const std::string err = run(c.line);
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.line << ": " << err;
        // An empty expected error is a prefix of any text, so the check above would pass even if
        // the good call failed. This one demands an error exactly when one is expected.
        EXPECT_EQ(*c.error == 0, err.empty()) << c.line << ": " << err;
    }
    EXPECT_EQ(d->value(), 2);
    EXPECT_FALSE(toggle_->is_on());
}

TEST_F(ScriptTest, AHugeBadWordIsQuotedInShort) {
    // 10u << 20 is 10,485,760 bytes. The word is tried as a command, as a frame count and as
    // broken JSON, since each is refused with a message of its own.
    const std::string huge(10u << 20, 'z');
    for (const std::string& script : {huge + "\n", "frames " + huge + "\n", "set /A Toggle.isOn {" + huge + "\n"}) {
        const std::string error = run(script);
        // Failure output is cut to 300 bytes here too, or a failing check would print the whole
        // word.
        EXPECT_EQ(error.rfind("s.txt:1: ", 0), 0u) << error.substr(0, 300);
        EXPECT_LT(error.size(), 1000u) << error.substr(0, 300);
        EXPECT_NE(error.find("more bytes"), std::string::npos) << error.substr(0, 300);
    }
}

TEST_F(ScriptTest, WordsThatNeedNoSceneAreCheckedBeforeTheFirstFrame) {
    // Only parse is called, so no frame can run. The faulty line is the second in each script,
    // after a valid "frames 5", and must be refused without those five frames being played.
    for (const char* script : {"frames 5\nframes 2.7\n", "frames 5\ntouch down one 1 1\n", "frames 5\nkey tap jump\n"}) {
        try {
            eng::Script::parse(script, "s.txt");
            ADD_FAILURE() << "read without complaint: " << script;
        } catch (const eng::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("s.txt:2: ", 0), 0u) << e.what();
        }
    }
}

TEST_F(ScriptTest, AWrongReferenceShowsHowScriptsNameObjects) {
    // The hint has to show the path form that a script can write, not the form with a numeric id.
    const std::string error = run("set /A Toggle.graphic 5\n");
    EXPECT_NE(error.find(R"({"id": "/Path/Of/Object"})"), std::string::npos) << error;
    EXPECT_EQ(error.find(R"({"id": N})"), std::string::npos) << error;
}

}  // namespace
