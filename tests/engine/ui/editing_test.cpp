// Option lists and input fields with mouse and keyboard; typed numbers that are not numbers.
#include <gtest/gtest.h>

#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::vec2;

// A handler target that records its calls.
class Recorder : public eng::Component {
public:
    // Holds the calls in the order they ran, each flattened to a string, so one comparison of the
    // whole vector checks arguments, order and count together.
    std::vector<std::string> got;
    void Clicked() { got.push_back("click"); }
    void Picked(int i) { got.push_back(std::to_string(i)); }
    void Edited(const std::string& t) { got.push_back(t); }
    static void describe(eng::Describe<Recorder>& d) {
        RUBBLE_METHOD(d, Clicked);
        RUBBLE_METHOD(d, Picked);
        RUBBLE_METHOD(d, Edited);
    }
};

// Gives each test a 1920x1080 screen with the mouse acting as touch, a canvas to hang controls on,
// and a Recorder to bind their events to. Tests go through the input system and run frames, so
// focus, event routing and widget code are exercised together.
class Editing : public test::SceneFixture {
protected:
    Editing() {
        engine().input().set_screen_size(1920, 1080);
        engine().input().set_mouse_as_touch(true);
        canvas = scene().create_object("Canvas");
        canvas->add_component<eng::Canvas>();
        canvas->add_component<eng::RectTransform>();
        eng::register_type<Recorder>("Recorder");
        rec = scene().create_object("Recorder")->add_component<Recorder>();
    }
    // The binding finds its handler by strings: the type name must match the one registered in the
    // constructor, and the method must be one that Recorder::describe() lists.
    void bind(eng::UIEvent& e, const char* method) {
        e.bindings.push_back(eng::UIBinding{rec->object(), "Recorder", method, nullptr});
    }
    // Both anchors sit at the canvas's corner (0, 0), so pos is in plain canvas units, the same
    // ones tap() uses. It is the control's centre, and y grows upward.
    eng::Object* control(const std::string& name, vec2 pos, vec2 size) {
        eng::Object* o = scene().create_object(name, &canvas->transform());
        auto* rt = o->add_component<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = vec2(0);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->add_component<eng::Image>();
        return o;
    }
    // Press and release each get their own frame. Without the frame between them, a single update
    // would have to cope with both edges at once.
    void tap(vec2 at) {
        engine().input().mouse_move(at);
        engine().input().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        engine().input().mouse_button_event(eng::MouseButton::Left, false);
        run_frames(1);
    }
    void key(const std::string& k) {
        engine().input().key_event(k, true);
        run_frames(1);
        engine().input().key_event(k, false);
        run_frames(1);
    }
    // The held key goes down without a frame of its own, so the first frame that key() runs sees
    // both. Its release is queued here and taken in by the next frame that runs.
    void chord(const std::string& held, const std::string& k) {
        engine().input().key_event(held, true);
        key(k);
        engine().input().key_event(held, false);
    }
    // The whole string arrives as one text event in one frame, apart from key events. Editing keys
    // such as backspace must therefore go through key() instead.
    void type(const std::string& s) {
        engine().input().text_event(s);
        run_frames(1);
    }
    eng::Object* canvas;
    Recorder* rec;
};

TEST_F(Editing, AnOptionListOpensAndPicksByPointer) {
    auto* d = control("Quality", {600, 700}, {300, 80})->add_component<eng::Dropdown>();
    d->options = {"Low", "Medium", "High"};
    bind(d->onValueChanged, "Picked");
    // A button under where the list opens, and one elsewhere.
    auto* under = control("Under", {600, 540}, {300, 80})->add_component<eng::Button>();
    bind(under->onClick, "Clicked");
    auto* elsewhere = control("Elsewhere", {1500, 200}, {200, 100})->add_component<eng::Button>();
    bind(elsewhere->onClick, "Clicked");
    tap({600, 700});
    ASSERT_TRUE(d->expanded);
    ASSERT_EQ(scene().system<eng::EventSystem>()->open_list(), d);
    // The list opens below the box, one box-high row per option.
    const eng::UIRect row2 = d->option_rect(2);
    // The box's lower edge is at 700 - 40 = 660. Rows are 80 high, so the middle of row 2 lies two
    // and a half rows further down, at 460.
    EXPECT_NEAR(row2.center().y, 700 - 40 - 80 * 2.5f, 1e-3);
    tap(row2.center());
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 2);
    // A press outside the open list closes it and reaches nothing underneath.
    tap({600, 700});
    ASSERT_TRUE(d->expanded);
    // This is the centre of the Elsewhere button, yet the record checked below holds no click: the
    // open list uses up the whole tap.
    tap({1500, 200});
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 2);
    // Comparing the whole record also shows that opening the list twice and closing it by a press
    // outside reported no further pick.
    EXPECT_EQ(rec->got, std::vector<std::string>{"2"}) << "the row over the button took the tap";
    // The same point as before, so the closed list is the only difference between a swallowed tap
    // and a click.
    tap({1500, 200});
    EXPECT_EQ(rec->got.back(), "click") << "with the list closed the button works again";
}

TEST_F(Editing, AnOptionListWorksWithTheKeyboard) {
    auto* d = control("Language", {600, 700}, {300, 80})->add_component<eng::Dropdown>();
    d->options = {"English", "Русский", "Deutsch", "日本語"};
    // The starting option is set silently and before the handler is bound, so the record holds
    // only what the keys choose.
    d->set_value_without_notify(1);
    bind(d->onValueChanged, "Picked");
    tap({600, 700});
    EXPECT_EQ(d->highlighted, 1) << "the cursor starts on the chosen option";
    // Four presses from option 1 go 2, 3, 3, 3: the highlight stops at the last of the four
    // options and does not wrap to the first.
    key("down");
    key("down");
    key("down");
    key("down");
    EXPECT_EQ(d->highlighted, 3) << "stays inside the list";
    key("up");
    key("return");
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 2);
    tap({600, 700});
    // Moves the highlight away from the chosen option, so that escape has a pending choice to
    // throw away.
    key("down");
    auto& events = eng::EventSystem::of(scene());
    // Sent by hand and not through key(), because cancel_used() has to be read between the press
    // and the release. It holds for the frame of the press and is gone one frame later.
    engine().input().key_event("escape", true);
    run_frames(1);
    EXPECT_TRUE(events.cancel_used()) << "the escape that closed the list is not also a pause";
    engine().input().key_event("escape", false);
    run_frames(1);
    EXPECT_FALSE(events.cancel_used());
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 2) << "escape closes without choosing";
    EXPECT_EQ(rec->got, std::vector<std::string>{"2"});
    key("escape");
    EXPECT_FALSE(d->expanded);
}

TEST_F(Editing, AnOptionListNearTheScreensEdgeStaysOnScreen) {
    struct Case {
        vec2 screen;
        vec2 box;
    } cases[] = {{{1920, 1080}, {600, 60}}, {{1920, 1080}, {1880, 1040}}, {{400, 300}, {600, 100}}, {{200, 150}, {1900, 50}}};
    // The boxes leave the list no easy place: 20 px under the first, the second running past the
    // right edge, and two screens shorter than the 640 px that eight rows of 80 would take. In the
    // last case even the box lies off the screen.
    for (const Case& c : cases) {
        engine().input().set_screen_size(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        auto* d = control("D", c.box, {400, 80})->add_component<eng::Dropdown>();
        d->options = {"a", "b", "c", "d", "e", "f", "g", "h"};
        // No frame runs between opening and measuring, so list_rect() must already be right when
        // asked straight away.
        d->set_expanded(true);
        const eng::UIRect l = d->list_rect();
        EXPECT_GE(l.min.x, -1e-3);
        EXPECT_GE(l.min.y, -1e-3);
        EXPECT_LE(l.max().x, c.screen.x + 1e-3);
        EXPECT_LE(l.max().y, c.screen.y + 1e-3);
        // A list squeezed onto a small screen must still give its last option some height.
        EXPECT_GT(d->option_rect(7).size.y, 0);
        // Removes this open list and runs a frame before the next case sets another screen size.
        scene().destroy(d->object());
        run_frames(1);
    }
}

TEST_F(Editing, AFieldEditsAtTheCaretWithSelectionAndClipboard) {
    auto* f = control("Name", {900, 500}, {500, 80})->add_component<eng::InputField>();
    bind(f->onEndEdit, "Edited");
    tap({900, 500});
    ASSERT_TRUE(f->focused);
    type("Rubble");
    // Two steps left put the caret between "Rub" and "ble" minus its b, that is at "Rubb|le".
    // Backspace then takes the second b and delete takes the l, which tells the two directions
    // apart.
    key("left");
    key("left");
    key("backspace");
    EXPECT_EQ(f->text(), "Ruble");
    key("delete");
    EXPECT_EQ(f->text(), "Rube");
    key("home");
    type("¡");
    EXPECT_EQ(f->text(), "¡Rube");
    key("right");  // over "R", not into the middle of "¡"
    // The caret counts bytes: "¡" takes two in UTF-8, so it stands at 2 after typing and at 3
    // after passing "R".
    EXPECT_EQ(f->caret(), 3);
    engine().input().key_event("left shift", true);
    // With shift held, the move to the end selects from byte 3 to byte 6, the "ube" that is copied
    // next.
    key("end");
    engine().input().key_event("left shift", false);
    EXPECT_TRUE(f->has_selection());
    chord("left ctrl", "c");
    EXPECT_EQ(engine().clipboard().text(), "ube");
    // Works only because copying left the selection in place. The caret then stands after "¡R",
    // where both pastes go in.
    chord("left ctrl", "x");
    EXPECT_EQ(f->text(), "¡R");
    chord("left ctrl", "v");
    chord("left ctrl", "v");
    EXPECT_EQ(f->text(), "¡Rubeube");
    chord("left ctrl", "a");
    type("Wall");
    EXPECT_EQ(f->text(), "Wall") << "typing replaces the selection";
    key("return");
    EXPECT_FALSE(f->focused);
    // Only onEndEdit is bound, so a single entry means that none of the edits before return
    // counted as the end.
    EXPECT_EQ(rec->got, std::vector<std::string>{"Wall"});
}

TEST_F(Editing, TheCharacterLimitCountsCharacters) {
    auto* f = control("Short", {900, 500}, {500, 80})->add_component<eng::InputField>();
    f->characterLimit = 3;
    tap({900, 500});
    // These characters take three bytes each and the Cyrillic ones below two, so a limit counted
    // in bytes would cut too early or inside a character. Text set from code is cut in the same
    // way.
    type("日本語テキスト");
    EXPECT_EQ(f->text(), "日本語");
    f->set_text("Привет");
    EXPECT_EQ(f->text(), "При");
}

TEST_F(Editing, TypedTextThatIsNotANumberNeverBreaksANumberField) {
    auto* f = control("Power", {900, 500}, {500, 80})->add_component<eng::InputField>();
    f->contentType = eng::ContentType::DecimalNumber;
    tap({900, 500});
    struct Case {
        const char* typed;
        const char* text;
        bool valid;
    } cases[] = {
        {"abc", "", true},
        {"-", "-", false},
        {".", ".", false},
        {"-.", "-.", false},
        {"1e9", "1e9", true},
        {"1e99", "1e99", false},
        {"2.5E-3", "2.5E-3", true},
        {"-1e+5", "-1e+5", true},
        {"1ee5", "1e5", true},
        {"e5", "5", true},
        {"1e3.2", "1e32", true},
        {"1e--3", "1e-3", true},
        {"+5", "5", true},
        {"1e", "1e", false},
        {"nan", "", true},
        {"inf", "", true},
        {"--5", "-5", true},
        {"3,5", "3,5", true},
        {"1.2.3", "1.23", true},
        {"99999999999999999999999999999999999999999999999", "99999999999999999999999999999999999999999999999", false},
        {"١٢٣", "", true},
    };
    // Characters that cannot continue a number are dropped one by one and the rest is kept:
    // "1e3.2" loses the point after its exponent and becomes "1e32", and "+5" loses a plus that is
    // accepted only after an e. Unfinished text such as "1e" stays, marked invalid, since the
    // player may still be typing. An empty field counts as valid.
    for (const Case& c : cases) {
        // Empties the field first, because what the filter lets through depends on the text
        // already there.
        chord("left ctrl", "a");
        key("backspace");
        type(c.typed);
        EXPECT_EQ(f->text(), c.text) << "typed " << c.typed;
        EXPECT_EQ(f->is_valid_number(), c.valid) << "typed " << c.typed;
        // Pasting the same goes through the same filter.
        chord("left ctrl", "a");
        engine().clipboard().set_text(c.typed);
        // The paste replaces the selected text, so the filter has to judge it as if the field were
        // empty.
        chord("left ctrl", "v");
        EXPECT_EQ(f->text(), c.text) << "pasted " << c.typed;
    }
    // A number field whose text is no number says so where the player looks.
    chord("left ctrl", "a");
    type("-");
    const eng::UiDrawList list = eng::build_ui_draw_list(scene(), 0);
    bool shown = false;
    for (const auto& cmd : list.cmds) shown |= cmd.kind == eng::UiDrawKind::Text && cmd.text == f->invalidText;
    EXPECT_TRUE(shown);
    // Nothing goes in front of the sign.
    key("home");
    // Accepting the digit would give "7-", which no further typing at the end could turn into a
    // number.
    type("7");
    EXPECT_EQ(f->text(), "-");
}

TEST_F(Editing, NumbersAreReadInDecimalOrScientificNotation) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12}, {"-3.5", true, -3.5}, {" 2,5 ", true, 2.5}, {".5", true, 0.5}, {"5.", true, 5},
                 {"", false, 0},   {"-", false, 0},      {"1e3", true, 1000}, {"inf", false, 0}, {"nan", false, 0},
                 {"0x10", false, 0}, {"1-2", false, 0},  {"1.2.3", false, 0}, {"+4", false, 0},
                 {"2,5e-1", true, 0.25}, {"1E+2", true, 100}, {"1e", false, 0}, {"e3", false, 0},
                 {"1e3.5", false, 0}, {"1e-999", true, 0}, {"1e999", false, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a failed read sets the value to 0 and does not leave it alone.
        // "1e-999" also gives 0 but succeeds, as it is merely too small to hold.
        double v = -1;
        EXPECT_EQ(eng::parse_number(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // A number beyond any double is no number, but says why differently from text that is none.
    struct Read {
        std::string text;
        eng::NumberRead read;
    } reads[] = {{"1e999", eng::NumberRead::TooLarge},
                 {"-1e999", eng::NumberRead::TooLarge},
                 {"0.00001e999", eng::NumberRead::TooLarge},
                 {std::string(400, '9'), eng::NumberRead::TooLarge},
                 {"1e-999", eng::NumberRead::Number},
                 {"0.0001e-999", eng::NumberRead::Number},
                 {"1e99", eng::NumberRead::Number},
                 {"1e", eng::NumberRead::NotANumber},
                 {"inf", eng::NumberRead::NotANumber}};
    // Size is judged on the whole value: "0.00001e999" is 1e994, still far beyond a double. "1e99"
    // reads as a number here, although a number field calls it too large, because the field's
    // limit is that of a float.
    for (const Read& r : reads) {
        double v = -1;
        EXPECT_EQ(eng::read_number(r.text, v), r.read) << r.text;
    }
}

TEST_F(Editing, ANumberFieldSaysWhyItDroppedAKeyOrWhyItsNumberIsWrong) {
    auto* f = control("Power", {900, 500}, {500, 80})->add_component<eng::InputField>();
    f->contentType = eng::ContentType::DecimalNumber;
    tap({900, 500});
    // Returns the first text drawn for this field that is not its content, which is the message
    // shown to the player. The loop may walk the cmds of a temporary list because binding to a
    // member keeps the whole list alive until the loop ends.
    const auto said = [&] {
        for (const auto& cmd : eng::build_ui_draw_list(scene(), 0).cmds)
            if (cmd.kind == eng::UiDrawKind::Text && cmd.source == f->object() && cmd.text != f->text()) return cmd.text;
        return std::string("(nothing)");
    };
    EXPECT_EQ(said(), "(nothing)");
    type("12x");
    EXPECT_EQ(f->text(), "12");
    EXPECT_EQ(said(), f->refusedKeyText) << "the x was dropped, visibly";
    type("3");
    EXPECT_EQ(said(), "(nothing)") << "the next edit clears it";
    // The text is now "123e99". Each backspace below takes one character, giving "123e9", which
    // fits a float, and then "123e", whose exponent has no digits.
    type("e99");
    EXPECT_EQ(said(), f->tooLargeText) << "1e99 as typed, beyond a float";
    key("backspace");
    EXPECT_EQ(said(), "(nothing)") << "123e9 is a number";
    key("backspace");
    EXPECT_EQ(said(), f->invalidText) << "123e is none yet";
    f->show_notice("Kept 5");
    EXPECT_EQ(said(), f->invalidText) << "the text's own fault first";
    // "5" is valid, so the notice would show now if set_text() had kept it.
    f->set_text("5");
    EXPECT_EQ(said(), "(nothing)") << "a new text drops an old notice";
    f->show_notice("Kept 5");
    EXPECT_EQ(said(), "Kept 5");
}

TEST_F(Editing, TextSetFromCodeRunsTheHandlerOnlyWhenItChanges) {
    auto* f = control("F", {900, 500}, {500, 80})->add_component<eng::InputField>();
    bind(f->onValueChanged, "Edited");
    // The second call sets the same text and must add nothing; the record below would otherwise
    // hold "abc" twice.
    f->set_text("abc");
    f->set_text("abc");
    f->set_text("abd");
    EXPECT_EQ(rec->got, (std::vector<std::string>{"abc", "abd"}));
}

}  // namespace
