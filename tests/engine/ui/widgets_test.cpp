// UI controls: values set from code, handler bindings, pointer events and layout.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tall_layout.h"
#include "engine/ui/widgets.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// A handler target that records what it was given.
class Listener : public eng::Component {
public:
    // One entry for each call, as text, so calls through different handler types can be compared
    // in one list.
    std::vector<std::string> got;
    void OnBool(bool v) { got.push_back(v ? "true" : "false"); }
    // std::to_string writes six decimals, so 2.5 is recorded as "2.500000".
    void OnFloat(float v) { got.push_back(std::to_string(v)); }
    void OnInt(int v) { got.push_back(std::to_string(v)); }
    void OnText(const std::string& v) { got.push_back(v); }
    void OnClick() { got.push_back("click"); }
    // Bindings look methods up by name among those listed here, so a new handler has to be added
    // before a test can bind it.
    static void describe(eng::Describe<Listener>& d) {
        RUBBLE_METHOD(d, OnBool);
        RUBBLE_METHOD(d, OnFloat);
        RUBBLE_METHOD(d, OnInt);
        RUBBLE_METHOD(d, OnText);
        RUBBLE_METHOD(d, OnClick);
    }
};

class UI : public test::SceneFixture {
protected:
    // The screen has the canvas's reference size, so the scale is 1 and the tests can use canvas
    // units as pixels until they change the size.
    UI() {
        eng::register_type<Listener>("Listener");
        engine().input().set_screen_size(1920, 1080);
        engine().input().set_mouse_as_touch(true);
        listener = scene().create_object("L")->add_component<Listener>();
        canvas = scene().create_object("Canvas");
        canvas->add_component<eng::Canvas>();
        canvas->add_component<eng::RectTransform>();
    }
    // A control with an image, centred at `pos` (canvas units) with a size.
    eng::Object* control(const std::string& name, eng::vec2 pos, eng::vec2 size, eng::Object* parent = nullptr) {
        eng::Object* o = scene().create_object(name, &(parent ? parent : canvas)->transform());
        auto* rt = o->add_component<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = eng::vec2(0);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->add_component<eng::Image>();
        return o;
    }
    // Without an argument the binding keeps an empty pointer and the handler gets the control's
    // own value. A JSON null counts as no argument, so this helper cannot bind null as a fixed
    // value.
    void bind(eng::UIEvent& e, const char* method, nlohmann::json arg = nullptr) {
        e.bindings.push_back(eng::UIBinding{listener->object(), "Listener", method,
                                            arg.is_null() ? nullptr : std::make_shared<const nlohmann::json>(arg)});
    }
    // The press and the release each get a frame, as the click is made of both. The point is in
    // screen pixels.
    void tap(eng::vec2 screen) {
        engine().input().mouse_move(screen);
        engine().input().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        engine().input().mouse_button_event(eng::MouseButton::Left, false);
        run_frames(1);
    }
    Listener* listener;
    eng::Object* canvas;
};

TEST_F(UI, ValuesSetFromCodeRunHandlersOnlyWhenTheyChange) {
    auto* t = control("T", {100, 100}, {50, 50})->add_component<eng::Toggle>();
    // Three calls are made but only two change the value, so "true" and "false" are recorded once
    // each.
    bind(t->onValueChanged, "OnBool");
    t->set_is_on(true);
    t->set_is_on(true);
    t->set_is_on(false);
    auto* s = control("S", {300, 100}, {200, 40})->add_component<eng::Slider>();
    s->set_max_value(10);
    s->set_whole_numbers(true);
    // Bound after the range and rounding are set, so the list holds only what the set_value calls
    // below cause.
    bind(s->onValueChanged, "OnFloat");
    s->set_value(3.4f);  // rounds to 3
    s->set_value(3.2f);  // still 3: no call
    s->set_value(99);    // clamped to 10
    s->set_value(std::numeric_limits<float>::quiet_NaN());  // ignored
    auto* d = control("D", {600, 100}, {200, 40})->add_component<eng::Dropdown>();
    d->options = {"a", "b", "c"};
    bind(d->onValueChanged, "OnInt");
    // The list already stands at 0, so this makes no call; 7 is past the end and becomes the last
    // index, 2.
    d->set_value(0);
    d->set_value(7);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"true", "false", std::to_string(3.f), std::to_string(10.f), "2"}));
}

TEST_F(UI, AFixedArgumentReplacesTheControlsValue) {
    auto* b = control("B", {100, 100}, {80, 80})->add_component<eng::Button>();
    bind(b->onClick, "OnText", "fixed");
    b->press();
    EXPECT_EQ(listener->got, std::vector<std::string>{"fixed"});
}

TEST_F(UI, AnArgumentTheHandlerCannotTakeIsRefusedWithAMessage) {
    struct Case {
        const char* method;
        nlohmann::json arg;
        const char* got;  // what the handler received, or "" when it was not called
    };
    // Text is accepted if the whole of it, apart from spaces around it, is a number: " 12 " passes
    // and "3x" does not. A fraction given to an int is cut off, so 2.7 gives 2. The value 1e300
    // fits a double but neither an int nor a float, so it is refused instead of overflowing, as
    // are infinities and nan.
    const Case cases[] = {
        {"OnInt", "abc", ""},
        {"OnInt", 1e300, ""},
        {"OnInt", "3x", ""},
        {"OnInt", " 12 ", "12"},
        {"OnInt", 2.7, "2"},
        {"OnFloat", "nan", ""},
        {"OnFloat", "inf", ""},
        {"OnFloat", "1e400", ""},
        {"OnFloat", 1e300, ""},
        {"OnFloat", nlohmann::json::array({1}), ""},
        {"OnFloat", "2.5", "2.500000"},
        {"OnBool", "maybe", ""},
        {"OnBool", "false", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.arg.dump());
        auto* b = control("B", {100, 100}, {80, 80})->add_component<eng::Button>();
        bind(b->onClick, c.method, c.arg);
        listener->got.clear();
        // Created just before the press, so it holds only the messages of this case.
        test::LogRecorder log;
        b->press();
        // A refused argument must do both things: leave the handler uncalled and log a message
        // that names the component and method. An accepted one must log nothing.
        if (*c.got) {
            EXPECT_EQ(listener->got, std::vector<std::string>{c.got});
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(listener->got.empty());
            EXPECT_TRUE(log.contains(std::string("Listener.") + c.method)) << testing::PrintToString(log.lines);
        }
        b->onClick.bindings.clear();
    }
}

TEST_F(UI, AHandlerThatCannotBeCalledNamesItsObject) {
    auto* b = control("B", {100, 100}, {80, 80})->add_component<eng::Button>();
    bind(b->onClick, "NoSuchMethod");
    test::LogRecorder log;
    b->press();
    // The message starts with the path of the target object, /L, not of the button that was
    // pressed.
    EXPECT_TRUE(log.contains("/L: Listener has no method NoSuchMethod")) << testing::PrintToString(log.lines);
}

TEST_F(UI, AClickReachesTheTopmostControlOnly) {
    auto* below = control("Below", {500, 500}, {300, 300})->add_component<eng::Button>();
    // Both are centred on the same point. The later one is drawn on top and covers x 450 to 550,
    // while the one below reaches from 350 to 650, so a tap at 620 finds only the lower one.
    auto* above = control("Above", {500, 500}, {100, 100})->add_component<eng::Button>();
    bind(below->onClick, "OnText", "below");
    bind(above->onClick, "OnText", "above");
    tap({500, 500});
    tap({620, 500});  // only the big one is there
    EXPECT_EQ(listener->got, (std::vector<std::string>{"above", "below"}));
    // A control made inactive no longer catches anything.
    above->object()->set_active(false);
    tap({500, 500});
    EXPECT_EQ(listener->got.back(), "below");
}

TEST_F(UI, LayoutScalesFromTheReferenceResolutionAndConvertsScreenPoints) {
    // At half scale the centre moves to (480, 270) and the size becomes 100 x 50 pixels, so the
    // left edge is at 480 - 50 = 430.
    eng::Object* o = control("C", {960, 540}, {200, 100});
    auto* rt = o->get_component<eng::RectTransform>();
    engine().input().set_screen_size(960, 540);  // half size: half scale
    EXPECT_FLOAT_EQ(canvas->get_component<eng::Canvas>()->scale_factor(), 0.5f);
    const eng::UIRect r = rt->screen_rect();
    EXPECT_FLOAT_EQ(r.min.x, 430);
    EXPECT_FLOAT_EQ(r.size.x, 100);
    eng::vec2 local;
    // The point is 10 pixels right of the centre; divided by the scale 0.5 that is 20 canvas
    // units. The result is measured from the rectangle's middle, not its corner.
    ASSERT_TRUE(eng::ScreenPointToLocalPointInRectangle(*rt, {490, 270}, local));
    EXPECT_NEAR(local.x, 20, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
    // Portrait: matching width and height halfway.
    engine().input().set_screen_size(1080, 2160);
    EXPECT_NEAR(canvas->get_component<eng::Canvas>()->scale_factor(), std::sqrt((1080.f / 1920) * (2160.f / 1080)), 1e-5);
}

TEST_F(UI, ATallWindowTakesTheTallLayoutAndItsMinimumSizeAndTurningBackUndoesIt) {
    auto* c = canvas->get_component<eng::Canvas>();
    // Each minimum is the canvas area that must fit on the screen, so it caps the scale at the
    // smaller of the two ratios. The tall one is used when the window is higher than wide.
    c->minimumSize = {1720, 1040};
    c->tallMinimumSize = {1000, 2000};
    eng::Object* o = control("Panel", {200, 300}, {400, 100});
    // Holds the second set of rectangle values. They are written into the object's own
    // RectTransform while the window is tall, and the original values have to come back
    // afterwards.
    auto* tall = o->add_component<eng::TallLayout>();
    tall->anchorMin = tall->anchorMax = eng::vec2(0, 1);
    tall->pivot = eng::vec2(0, 1);
    tall->anchoredPosition = {20, -20};
    tall->sizeDelta = {900, 150};
    const auto* rt = o->get_component<eng::RectTransform>();
    struct Shape {
        int w, h;
        float scale;          // pixels per canvas unit
        eng::vec2 position;   // the rectangle's anchoredPosition afterwards
        // Expected scales are the smaller of the blended ratio and the minimum's limit. For 1080 x
        // 1920 the blend is 1 but 1920 / 2000 = 0.96 is lower. For 1000 x 1000 the blend is about
        // 0.69 and the normal minimum allows only 1000 / 1720, about 0.58. The first shape comes
        // back after the tall ones to show that they are undone.
        eng::vec2 size;
    } shapes[] = {
        {1920, 1080, 1, {200, 300}, {400, 100}},
        // The blend of both ratios stays below the tall minimum's 1.08 here ...
        {1080, 2160, std::sqrt((1080.f / 1920) * (2160.f / 1080)), {20, -20}, {900, 150}},
        // ... and here the tall minimum's height limits it.
        {1080, 1920, 1920.f / 2000, {20, -20}, {900, 150}},
        {1920, 1080, 1, {200, 300}, {400, 100}},
        {1000, 1000, 1000.f / 1720, {200, 300}, {400, 100}},  // square is not tall
    };
    for (const Shape& sh : shapes) {
        SCOPED_TRACE(std::to_string(sh.w) + "x" + std::to_string(sh.h));
        engine().input().set_screen_size(sh.w, sh.h);
        run_frames(1);
        EXPECT_NEAR(c->scale_factor(), sh.scale, 1e-4);
        EXPECT_EQ(rt->anchoredPosition, sh.position);
        EXPECT_EQ(rt->sizeDelta, sh.size);
    }
    // Shown in a tall window, it is laid out before its first frame.
    o->set_active(false);
    // The last shape left the normal 400 x 100 in force and no frame runs from here on, so the
    // tall size can only come from the activation itself.
    engine().input().set_screen_size(1080, 2160);
    o->set_active(true);
    EXPECT_EQ(rt->sizeDelta, eng::vec2(900, 150));
}

TEST_F(UI, SliderFollowsAPointerDragAndOptionListsAndFieldsWorkByPointer) {
    // The slider spans x 300 to 700 for values 0 to 4, which is 100 pixels for each unit: 300
    // gives 0 and 600 gives 3.
    auto* s = control("S", {500, 100}, {400, 40})->add_component<eng::Slider>();
    s->set_max_value(4);
    bind(s->onValueChanged, "OnFloat");
    engine().input().mouse_move({300, 100});
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    EXPECT_NEAR(s->value(), 0, 1e-5);
    // The button is still down, so this move alone has to change the value.
    engine().input().mouse_move({600, 100});
    run_frames(1);
    EXPECT_NEAR(s->value(), 3, 1e-5);
    // Let go before the next control is tapped, or its press would not be a new one.
    engine().input().mouse_button_event(eng::MouseButton::Left, false);
    run_frames(1);

    auto* d = control("D", {900, 300}, {200, 50})->add_component<eng::Dropdown>();
    d->options = {"low", "high"};
    tap({900, 300});
    EXPECT_TRUE(d->expanded);
    d->choose(1);
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(d->value(), 1);

    auto* f = control("F", {900, 600}, {300, 60})->add_component<eng::InputField>();
    f->contentType = eng::ContentType::DecimalNumber;
    bind(f->onEndEdit, "OnText");
    tap({900, 600});
    ASSERT_TRUE(f->focused);
    // The x and the second point are dropped while the digits after them stay: "-1", "2", ".5" and
    // "3" make "-12.53".
    engine().input().text_event("-1x2.5.3");
    run_frames(1);
    EXPECT_EQ(f->text(), "-12.53") << "a number field drops what is not part of a number";
    // Return ends the editing, and that is when onEndEdit runs with the filtered text.
    engine().input().key_event("return", true);
    run_frames(1);
    EXPECT_FALSE(f->focused);
    EXPECT_EQ(listener->got.back(), "-12.53");
}

TEST_F(UI, SceneFilesBindHandlersAndRejectUnknownMethods) {
    // The handler's target is given by the id of another object in the same file, and the id is
    // resolved to that object when the scene is built.
    const auto good = nlohmann::json::parse(R"({"objects": [
        {"id": 1, "name": "L", "components": [{"type": "Listener"}]},
        {"name": "T", "components": [{"type": "Toggle", "isOn": true,
            "onValueChanged": [{"target": {"id": 1}, "component": "Listener", "method": "OnBool"}]}]}]})");
    auto s = eng::build_scene(good, "ui.json", engine().templates());
    auto* t = s->find_path("/T")->get_component<eng::Toggle>();
    EXPECT_TRUE(t->is_on());
    ASSERT_EQ(t->onValueChanged.bindings.size(), 1u);

    // Only the method name differs from the scene that loaded, so nothing else can be the reason
    // for the error.
    auto bad = good;
    bad["objects"][1]["components"][0]["onValueChanged"][0]["method"] = "OnNothing";
    try {
        eng::build_scene(bad, "ui.json", engine().templates());
        FAIL() << "loaded a binding to a missing method";
    } catch (const eng::LoadError& e) {
        // The error has to name both the method and the object that holds the binding, so that the
        // mistake can be found in a large scene file.
        EXPECT_NE(std::string(e.what()).find("OnNothing"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/T"), std::string::npos) << e.what();
    }
}

}  // namespace
