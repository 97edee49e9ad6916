// Control schemes: the --controls choice, what it does to the input, and the scheme switch.
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/control_scheme.h"
#include "engine/input/control_scheme_switch.h"
#include "engine/input/input.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::ControlScheme;

TEST(ControlScheme, OptionAndTouchScreenChooseTheScheme) {
    struct Case {
        const char* option;
        bool touch_screen;
        ControlScheme scheme;
    };
    for (const Case& c : {Case{"", false, ControlScheme::Desktop}, Case{"", true, ControlScheme::Touch},
                          Case{"desktop", true, ControlScheme::Desktop}, Case{"touch", false, ControlScheme::Touch}})
        EXPECT_EQ(eng::choose_control_scheme(c.option, c.touch_screen), c.scheme) << c.option << c.touch_screen;
    EXPECT_THROW(eng::choose_control_scheme("gamepad", false), std::invalid_argument);
}

TEST(ControlScheme, OnlyTheTouchSchemeTakesAHeldMouseButtonForATouch) {
    eng::Input in;
    eng::apply_control_scheme(in, ControlScheme::Touch);
    in.mouse_button_event(eng::MouseButton::Left, true);
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(eng::control_scheme(in), ControlScheme::Touch);

    eng::Input desk;
    eng::apply_control_scheme(desk, ControlScheme::Desktop);
    desk.mouse_button_event(eng::MouseButton::Left, true);
    EXPECT_EQ(desk.touchCount(), 0);
    EXPECT_TRUE(desk.GetMouseButton(0));
    EXPECT_EQ(eng::control_scheme(desk), ControlScheme::Desktop);
}

class SchemeSwitch : public test::SceneFixture {};

TEST_F(SchemeSwitch, ShowsTheRunningSchemesObjectsAndHidesTheOthers) {
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        new_scene();
        eng::apply_control_scheme(engine().input(), scheme);
        eng::Object* desk = scene().create_object("DesktopPlayer");
        eng::Object* touch = scene().create_object("TouchPlayer");
        desk->set_active(false);
        eng::Object* holder = scene().create_object("Controls");
        holder->set_active(false);
        auto* sw = holder->add_component<eng::ControlSchemeSwitch>();
        sw->desktop = {desk};
        sw->touch = {touch, nullptr};  // unset entries are skipped
        holder->set_active(true);
        const bool on_desktop = scheme == ControlScheme::Desktop;
        EXPECT_EQ(desk->active_self(), on_desktop);
        EXPECT_EQ(touch->active_self(), !on_desktop);
    }
}

}  // namespace
