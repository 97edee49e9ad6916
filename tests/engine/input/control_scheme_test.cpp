// Control schemes: the --controls choice and what it does to the input.
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/input/control_scheme.h"
#include "engine/input/input.h"

namespace {

using eng::ControlScheme;

// An empty option leaves the choice to the touch screen flag. A named option wins over that flag,
// so "desktop" on a touch screen stays Desktop and "touch" without one still gives Touch.
TEST(ControlScheme, OptionAndTouchScreenChooseTheScheme) {
    struct Case {
        const char* option;
        bool touch_screen;
        ControlScheme scheme;
    };
    for (const Case& c : {Case{"", false, ControlScheme::Desktop}, Case{"", true, ControlScheme::Touch},
                          Case{"desktop", true, ControlScheme::Desktop}, Case{"touch", false, ControlScheme::Touch}})
        EXPECT_EQ(eng::choose_control_scheme(c.option, c.touch_screen), c.scheme) << c.option << c.touch_screen;
    // An unknown name throws instead of falling back to either scheme.
    EXPECT_THROW(eng::choose_control_scheme("gamepad", false), std::invalid_argument);
}

TEST(ControlScheme, OnlyTheTouchSchemeTakesAHeldMouseButtonForATouch) {
    eng::Input in;
    eng::apply_control_scheme(in, ControlScheme::Touch);
    // Under Touch a held left button stands in for a finger, so this one press takes the touch
    // count from 0 to 1.
    in.mouse_button_event(eng::MouseButton::Left, true);
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(eng::control_scheme(in), ControlScheme::Touch);

    eng::Input desk;
    eng::apply_control_scheme(desk, ControlScheme::Desktop);
    desk.mouse_button_event(eng::MouseButton::Left, true);
    // Under Desktop the same press adds no touch and is read as button 0 instead.
    EXPECT_EQ(desk.touchCount(), 0);
    EXPECT_TRUE(desk.GetMouseButton(0));
    EXPECT_EQ(eng::control_scheme(desk), ControlScheme::Desktop);
}

}  // namespace
