// Moving a focus among a menu's controls with the keys and a controller's buttons and stick.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "tests/support/case_name.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::vec2;

// Drives a menu with simulated input and checks where the focus lands, whether it shows and which
// buttons run. The fixture builds a canvas that opts in to navigation and a recorder component;
// buttons made by its helpers bind to the recorder with their own name as the argument, so the
// recorded list tells which were pressed and in what order. Events go to the engine's input and
// are acted on when frames run, after which the scene's event system holds the selected control.
// While the focus is hidden, the first navigation input only shows it, so many key sequences begin
// with one press that neither moves nor clicks.
class Clicks : public eng::Component {
public:
    std::vector<std::string> got;
    void Clicked(const std::string& who) { got.push_back(who); }
    static void describe(eng::Describe<Clicks>& d) { RUBBLE_METHOD(d, Clicked); }
};

class Navigation : public test::SceneFixture {
protected:
    // Bindings find the recorder by component and method name, so its type is registered before a
    // button can call it. The menu gets sorting order 10, which leaves room for other canvases
    // above it.
    Navigation() {
        engine().input().set_screen_size(1920, 1080);
        engine().input().set_mouse_as_touch(true);
        menu = make_canvas("Menu", true, 10);
        eng::register_type<Clicks>("Clicks");
        clicks = scene().create_object("Clicks")->add_component<Clicks>();
    }
    eng::Canvas* make_canvas(const std::string& name, bool navigation, int order) {
        eng::Object* o = scene().create_object(name);
        auto* c = o->add_component<eng::Canvas>();
        c->navigation = navigation;
        c->sortingOrder = order;
        o->add_component<eng::RectTransform>();
        return c;
    }
    // Both anchors sit at the canvas's lower left corner, so pos is the control's place measured
    // from there, with y going up. Without a canvas argument the control goes on the fixture's
    // menu.
    template <class T>
    T* control(const std::string& name, vec2 pos, eng::Canvas* on = nullptr, vec2 size = {300, 100}) {
        eng::Object* o = scene().create_object(name, &(on ? on : menu)->object()->transform());
        auto* rt = o->add_component<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = vec2(0);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->add_component<eng::Image>();
        return o->add_component<T>();
    }
    eng::Button* button(const std::string& name, vec2 pos, eng::Canvas* on = nullptr) {
        auto* b = control<eng::Button>(name, pos, on);
        // The fixed argument is the button's name, so a press of B1 adds "B1" to the recorder's
        // list.
        b->onClick.bindings.push_back(eng::UIBinding{clicks->object(), "Clicks", "Clicked", std::make_shared<const nlohmann::json>(name)});
        return b;
    }
    // A 2 x 3 grid: columns at x 400 and 800, rows at y 800, 600, 400 (top to bottom).
    void grid() {
        const char* names[3][2] = {{"A1", "B1"}, {"A2", "B2"}, {"A3", "B3"}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                cells[names[row][col]] = button(names[row][col], vec2(400 + 400 * col, 800 - 200 * row));
    }
    // Press and release each get a frame of their own, so the same key sent twice counts as two
    // presses. One call therefore takes two frames, which matters where a test counts time.
    void key(const std::string& k) {
        engine().input().key_event(k, true);
        run_frames(1);
        engine().input().key_event(k, false);
        run_frames(1);
    }
    void keys(std::initializer_list<const char*> ks) {
        for (const char* k : ks) key(k);
    }
    // Takes screen pixels. The tests that use it can pass canvas positions because the canvas
    // scale is 1 at the fixture's 1920 x 1080.
    void tap(vec2 at) {
        engine().input().mouse_move(at);
        engine().input().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        engine().input().mouse_button_event(eng::MouseButton::Left, false);
        run_frames(1);
    }
    eng::EventSystem& events() { return eng::EventSystem::of(scene()); }
    // Returns an empty string when nothing is selected, so comparing with a name also fails
    // cleanly when the focus is lost.
    std::string selected_name() {
        eng::Selectable* s = events().selected();
        return s ? s->object()->name() : "";
    }
    // Looks in the draw list itself for an outline in the focus colour that belongs to the
    // selected control. This is apart from focus_visible(), which is only the event system's own
    // answer; with nothing selected the result is false.
    bool focus_ring_drawn() {
        const eng::UiDrawList list = eng::build_ui_draw_list(scene(), 0);
        eng::Selectable* s = events().selected();
        return s && std::ranges::any_of(list.cmds, [&](const eng::UiDrawCmd& c) {
                   return c.source == s->object() && c.outline > 0 && c.color == eng::ui_style().focus;
               });
    }

    eng::Canvas* menu;
    Clicks* clicks;
    std::map<std::string, eng::Button*> cells;
};

TEST_F(Navigation, TheFirstNavigationKeyShowsTheFocusOnTheFirstControl) {
    grid();
    run_frames(1);
    EXPECT_EQ(events().selected(), nullptr);
    EXPECT_FALSE(events().focus_visible());
    key("down");
    EXPECT_EQ(selected_name(), "A1") << "the first press lands on the first control without moving";
    EXPECT_TRUE(events().focus_visible());
    EXPECT_TRUE(focus_ring_drawn());
    key("down");
    EXPECT_EQ(selected_name(), "A2");
}

struct SpatialCase {
    const char* name;
    const char* from;
    std::vector<const char*> keys;
    const char* to;
};
// gtest finds this overload by argument lookup and prints the case's name; otherwise it would dump
// the struct's bytes in failure messages.
void PrintTo(const SpatialCase& c, std::ostream* os) { *os << c.name; }

class SpatialMoves : public Navigation, public ::testing::WithParamInterface<SpatialCase> {};

TEST_P(SpatialMoves, ArrowsAndTheDpadGoToTheNearestControlThatWay) {
    const SpatialCase& c = GetParam();
    grid();
    // Selecting from code moves the focus but does not show it, so one key has to be spent on
    // showing it before the walk. Without that, the first arrow of the case would be used up and
    // each walk would end a step short.
    events().select(cells.at(c.from));
    key("tab");  // shows the focus where it is
    ASSERT_EQ(selected_name(), c.from);
    for (const char* k : c.keys) key(k);
    EXPECT_EQ(selected_name(), c.to);
}

// The square walk goes A2, B2, B3, A3 and back to A2; the dpad case goes A1, B1, B2. Unlike Tab,
// arrows do not wrap, so up and left from A1 stay there. Test names may hold only letters, digits
// and underscores, so the spaced names go through case_name.
INSTANTIATE_TEST_SUITE_P(
    Grid, SpatialMoves,
    ::testing::Values(SpatialCase{"right", "A1", {"right"}, "B1"}, SpatialCase{"left", "B2", {"left"}, "A2"},
                      SpatialCase{"down twice", "A1", {"down", "down"}, "A3"}, SpatialCase{"up", "B3", {"up"}, "B2"},
                      SpatialCase{"stays at the edge", "A1", {"up", "left"}, "A1"},
                      SpatialCase{"stays at the bottom", "B3", {"down", "right"}, "B3"},
                      SpatialCase{"a square walk", "A2", {"right", "down", "left", "up"}, "A2"},
                      SpatialCase{"dpad", "A1", {"gamepad dpad right", "gamepad dpad down"}, "B2"}),
    [](const auto& p) { return test::case_name(p.param.name); });

// The order is that of creation, row by row: A1, B1, A2, B2, A3, B3. The first Tab only shows A1
// and the next two reach A2.
TEST_F(Navigation, TabGoesThroughControlsInOrderAndWraps) {
    grid();
    key("tab");
    EXPECT_EQ(selected_name(), "A1");
    keys({"tab", "tab"});
    EXPECT_EQ(selected_name(), "A2");
    // Shift is sent as a bare press so that it stays down across the following keys. Three steps
    // back from A2 are B1, A1 and then B3.
    engine().input().key_event("left shift", true);
    keys({"tab", "tab", "tab"});
    EXPECT_EQ(selected_name(), "B3") << "Shift+Tab wraps from the first to the last";
    engine().input().key_event("left shift", false);
    key("tab");
    EXPECT_EQ(selected_name(), "A1") << "Tab wraps from the last to the first";
}

TEST_F(Navigation, EnterOrAPressesTheFocusedButton) {
    grid();
    // Down shows the focus on A1, right moves to B1 and return presses it. Going on from there,
    // down reaches B2 for the controller's button.
    keys({"down", "right", "return"});
    EXPECT_EQ(clicks->got, std::vector<std::string>{"B1"});
    keys({"down", "gamepad a"});
    EXPECT_EQ(clicks->got, (std::vector<std::string>{"B1", "B2"}));
}

TEST_F(Navigation, EnterFlipsAToggle) {
    auto* t = control<eng::Toggle>("Sound", {400, 800});
    keys({"down", "return"});
    EXPECT_TRUE(t->is_on());
    key("return");
    EXPECT_FALSE(t->is_on());
}

TEST_F(Navigation, EnterOpensAnOptionListThatTheArrowsAndEnterChooseFrom) {
    auto* d = control<eng::Dropdown>("Quality", {400, 800});
    d->options = {"Low", "Medium", "High"};
    auto* below = button("Below", {400, 200});
    keys({"down", "return"});
    ASSERT_TRUE(d->expanded);
    // The highlight starts at the current value, 0, so two steps down reach index 2, "High", and
    // return chooses it and closes the list.
    keys({"down", "gamepad dpad down", "return"});
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(selected_name(), "Quality") << "arrows in the open list did not move the focus";
    // Return opens the list again and cancel closes it with no choice made, so the value stays 2.
    keys({"return", "gamepad b"});
    EXPECT_FALSE(d->expanded) << "the controller's cancel closes the list";
    EXPECT_EQ(d->value(), 2);
    // With the list closed, the same key moves the focus again, which shows that the list held the
    // arrows only while open.
    key("down");
    EXPECT_EQ(events().selected(), below);
}

TEST_F(Navigation, EnterEditsAFieldAndArrowsThenMoveItsCaret) {
    auto* f = control<eng::InputField>("Name", {400, 800});
    button("Below", {400, 600});
    f->set_text("ab");
    keys({"down", "return"});
    ASSERT_TRUE(f->focused);
    EXPECT_EQ(events().editing(), f);
    // The caret starts after "ab"; one step left puts it between the letters, so the X typed next
    // gives "aXb". Typed text is a separate event from the key presses, and it too needs a frame
    // to arrive.
    key("left");
    engine().input().text_event("X");
    run_frames(1);
    EXPECT_EQ(f->text(), "aXb");
    key("down");
    EXPECT_EQ(selected_name(), "Name") << "keys go to the field while it is edited";
    // Return ends the editing without moving the focus, so the next down starts from the field and
    // reaches the button below.
    key("return");
    EXPECT_FALSE(f->focused);
    key("down");
    EXPECT_EQ(selected_name(), "Below");
}

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float start;
    std::vector<const char*> keys;
    float expected;
};
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SliderSteps : public Navigation, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderSteps, LeftAndRightChangeAFocusedSlider) {
    const SliderCase& c = GetParam();
    auto* s = control<eng::Slider>("Volume", {400, 800});
    // Gives the focus another control to go to, so that staying on the slider is not merely a lack
    // of choice.
    button("Below", {400, 600});
    // The limits go in before the start value, so that the start is taken within the case's own
    // range.
    s->set_min_value(c.min);
    s->set_max_value(c.max);
    s->set_whole_numbers(c.whole);
    s->set_value_without_notify(c.start);
    key("tab");
    for (const char* k : c.keys) key(k);
    EXPECT_NEAR(s->value(), c.expected, 1e-4);
    EXPECT_EQ(selected_name(), "Volume") << "left and right never leave a slider";
}

// Fractions move by a twentieth of the range: from 0 to 2 that is 0.1, so one left takes 1 to 0.9.
// From -1 to 1 the step is also 0.1, so 0.95 would pass 1 and is held there. In the dpad case 0
// goes to 1, back to 0, and stays at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Steps, SliderSteps,
    ::testing::Values(SliderCase{"whole numbers step by one", 0, 10, true, 5, {"right", "right"}, 7},
                      SliderCase{"fractions step by a twentieth", 0, 2, false, 1, {"left"}, 0.9f},
                      SliderCase{"clamped at the end", -1, 1, false, 0.95f, {"right", "right"}, 1},
                      SliderCase{"dpad", 0, 10, true, 0, {"gamepad dpad right", "gamepad dpad left", "gamepad dpad left"}, 0}),
    [](const auto& p) { return test::case_name(p.param.name); });

TEST_F(Navigation, FocusSkipsHiddenAndDisabledControls) {
    grid();
    // One control is left visible but unusable and the other is hidden, so both reasons for
    // skipping are covered.
    cells.at("A2")->interactable = false;
    cells.at("B1")->object()->set_active(false);
    key("tab");
    key("down");
    EXPECT_EQ(selected_name(), "A3") << "a control that cannot be used is passed over";
    // From A3 this goes right to B3 and up to B2. The next up finds B1 hidden and takes A1, 400 to
    // the left and 200 higher.
    keys({"right", "up"});
    EXPECT_EQ(selected_name(), "B2");
    key("up");
    EXPECT_EQ(selected_name(), "A1") << "with B1 hidden, the nearest control above is across";
    key("tab");
    EXPECT_EQ(selected_name(), "B2") << "Tab skips them too";
}

TEST_F(Navigation, FocusDropsWhenItsControlGoesAway) {
    grid();
    keys({"down", "down"});
    ASSERT_EQ(selected_name(), "A2");
    cells.at("A2")->object()->set_active(false);
    // The selection is checked after a frame has run with the control inactive.
    run_frames(1);
    EXPECT_EQ(events().selected(), nullptr);
    EXPECT_FALSE(focus_ring_drawn());
    cells.at("A2")->object()->set_active(true);
    run_frames(1);
    EXPECT_EQ(events().selected(), nullptr) << "coming back does not take the focus back";
    // With the focus lost, down starts afresh on A1 instead of continuing from A2, and right then
    // reaches B1.
    keys({"down", "right"});
    ASSERT_EQ(selected_name(), "B1");
    // Destroying is tested apart from hiding because the selected object itself goes away here,
    // and the event system must not keep pointing at it.
    scene().destroy(cells.at("B1")->object());
    run_frames(1);
    EXPECT_EQ(events().selected(), nullptr);
    key("down");
    EXPECT_EQ(selected_name(), "A1");
}

TEST_F(Navigation, ACanvasThatDidNotOptInIgnoresTheArrows) {
    menu->navigation = false;
    grid();
    keys({"down", "down", "return", "gamepad dpad down", "gamepad a", "tab"});
    EXPECT_EQ(events().selected(), nullptr);
    EXPECT_TRUE(clicks->got.empty());
}

TEST_F(Navigation, TheTopmostNavigationCanvasHoldsTheFocus) {
    button("Under", {400, 800});
    // The HUD has the highest order, 50, but did not opt in, so it is passed over and Pause at 20
    // wins over Menu at 10. The three canvases have a button at the same place, so only the canvas
    // choice decides which one is reached.
    eng::Canvas* hud = make_canvas("Hud", false, 50);
    button("HudButton", {400, 800}, hud);
    eng::Canvas* pause = make_canvas("Pause", true, 20);
    button("Resume", {400, 800}, pause);
    button("Quit", {400, 600}, pause);
    keys({"down", "down", "return"});
    EXPECT_EQ(clicks->got, std::vector<std::string>{"Quit"});
    pause->object()->set_active(false);
    run_frames(1);
    EXPECT_EQ(events().selected(), nullptr);
    keys({"down", "return"});
    EXPECT_EQ(clicks->got.back(), "Under") << "the menu below gets the focus once the one over it closes";
}

TEST_F(Navigation, APointerHidesTheFocusUntilTheNextNavigationInput) {
    grid();
    keys({"down", "down"});
    ASSERT_TRUE(focus_ring_drawn());
    // The tap lands on the centre of B3. It clicks the button and moves the selection there, yet
    // takes the ring away, so selection and visibility are separate states.
    tap({800, 400});
    EXPECT_EQ(clicks->got, std::vector<std::string>{"B3"});
    EXPECT_FALSE(events().focus_visible());
    EXPECT_FALSE(focus_ring_drawn());
    key("return");
    EXPECT_EQ(clicks->got.size(), 1u) << "the first key only shows the focus again";
    EXPECT_EQ(selected_name(), "B3") << "where the pointer pressed";
    key("up");
    EXPECT_EQ(selected_name(), "B2");
}

TEST_F(Navigation, TheLeftStickStepsAndRepeatsWhileHeld) {
    // Rows run from y 1000 down to 160, enough of them that the repeats cannot run into the last
    // one and hide a step too many.
    for (int i = 0; i < 8; ++i) button("Row" + std::to_string(i), vec2(400, 1000 - 120 * i));
    key("tab");
    auto& in = engine().input();
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0.1f, -0.3f));
    run_frames(5);
    EXPECT_EQ(selected_name(), "Row0") << "inside the dead zone";
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0.1f, -0.9f));
    run_frames(1);
    EXPECT_EQ(selected_name(), "Row1") << "one step when pushed";
    run_frames(20);  // a third of a second: not yet repeating
    EXPECT_EQ(selected_name(), "Row1");
    // By now 58 frames, about 0.97 s, have passed since the push. Row1 to Row5 is four repeats
    // with three gaps of 0.15 s between them, so the first repeat came roughly 0.37 to 0.52 s
    // after the push.
    run_frames(38);  // then a step every 0.15 s
    EXPECT_EQ(selected_name(), "Row5");
    // Wobbling about half way after a push is still the one push.
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0));
    run_frames(1);
    // The five values may take one step together, from Row5 to Row6. If the dips to -0.45 and -0.4
    // counted as letting go, -0.52 and -0.6 would be new pushes and the focus would end further
    // down.
    for (float y : {-0.55f, -0.45f, -0.52f, -0.4f, -0.6f}) {
        in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0, y));
        run_frames(1);
    }
    EXPECT_EQ(selected_name(), "Row6");
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0));
    // Half a second with the stick centred is long enough for a repeat that was not stopped to
    // show itself.
    run_frames(30);
    EXPECT_EQ(selected_name(), "Row6");
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0, 1));
    run_frames(1);
    EXPECT_EQ(selected_name(), "Row5");
}

TEST_F(Navigation, GameCodeSelectsAControlByItsObject) {
    grid();
    events().select(cells.at("B2")->object());
    EXPECT_EQ(selected_name(), "B2");
    EXPECT_FALSE(events().focus_visible()) << "shown on the first navigation input";
    // The first press only shows the focus on B2 and the second clicks it, so one click is
    // recorded.
    keys({"gamepad a", "gamepad a"});
    EXPECT_EQ(clicks->got, std::vector<std::string>{"B2"});
    // The cast picks the overload that takes an object; a bare nullptr would fit the one for
    // controls just as well and not compile.
    events().select(static_cast<eng::Object*>(nullptr));
    EXPECT_EQ(events().selected(), nullptr);
}

}  // namespace
