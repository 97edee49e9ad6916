// Raw input from the window or a script: a position or step no float can hold is refused, so
// mouse look and touch aiming never turn it into a NaN rotation.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "tests/support/log_recorder.h"

namespace {

using eng::vec2;

// One NaN or infinite component is enough to fail the whole vector.
bool finite(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

TEST(Input, NonFiniteMousePositionsStepsAndTouchesAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        vec2 from, to;
    } cases[] = {
        {"infinite position", vec2(10, 10), vec2(inf, 0)},
        {"NaN position", vec2(10, 10), vec2(0, nan)},
        {"step past the float range", vec2(-3e38f, 0), vec2(3e38f, 0)},
    };
    // In the last case both ends are finite, but the step between them is 6e38, past the float
    // maximum of about 3.4e38. Checking the new position alone would let an infinite step through
    // to the mouse axes.
    for (const Case& c : cases) {
        eng::Input in;
        // The touch scheme turns the held button into a touch, so one refused move checks the
        // mouse position, the axes and the touch together.
        eng::apply_control_scheme(in, eng::ControlScheme::Touch);
        in.mouse_move(c.from);
        in.mouse_button_event(eng::MouseButton::Left, true);
        // Made after the valid move and press, so the line looked for comes from the refused move.
        test::LogRecorder log;
        in.mouse_move(c.to);
        EXPECT_TRUE(log.contains("mouse")) << c.name;
        EXPECT_EQ(in.mousePosition(), c.from) << c.name;
        EXPECT_TRUE(std::isfinite(in.GetAxis("Mouse X"))) << c.name;
        EXPECT_TRUE(std::isfinite(in.GetAxis("Mouse Y"))) << c.name;
        ASSERT_EQ(in.touchCount(), 1) << c.name;
        EXPECT_TRUE(finite(in.GetTouch(0).position) && finite(in.GetTouch(0).deltaPosition)) << c.name;
        // The y is infinite in each case, so this touch is refused even where c.to.x is finite.
        // The count stays at 1, the touch made by the mouse.
        in.touch_event(7, eng::TouchPhase::Began, vec2(c.to.x, inf));
        EXPECT_EQ(in.touchCount(), 1) << c.name;
    }
}

TEST(Input, NonFiniteWheelStepsAreRefused) {
    eng::Input in;
    in.wheel_event(2);
    test::LogRecorder log;
    in.wheel_event(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.contains("wheel"));
    // Two wheel steps read as 0.2, or 0.1 a step. The refused step neither adds to that sum nor
    // clears it.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.2f);
}

TEST(Input, TheCancelInputIsEscapeOrTheControllersBBackOrStart) {
    const struct {
        const char* key;
        bool cancels;
    } cases[] = {{"escape", true},      {"gamepad b", true}, {"gamepad back", true}, {"gamepad start", true},
                 {"gamepad a", false},  {"return", false},   {"backspace", false}};
    // A new Input for each key keeps one key's press from counting for the next.
    for (const auto& c : cases) {
        eng::Input in;
        in.key_event(c.key, true);
        EXPECT_EQ(in.cancel_down(), c.cancels) << c.key;
        EXPECT_EQ(in.GetButtonDown("Cancel"), c.cancels) << c.key;
        EXPECT_EQ(in.GetButton("Cancel"), c.cancels) << c.key;
        // The key is never released here. Starting a new frame alone must end cancel_down, or one
        // press would cancel again in each frame it is held.
        in.begin_frame();
        EXPECT_FALSE(in.cancel_down()) << c.key << ": only in the frame it went down";
    }
}

TEST(Input, TheLeftStickWalksPastItsDeadZone) {
    const struct {
        vec2 stick;
        const char* key;  // held as well, or nullptr
        float horizontal, vertical;
    } cases[] = {
        {{0.15f, -0.18f}, nullptr, 0, 0},   // resting drift
        {{1, 0}, nullptr, 1, 0},
        {{-0.6f, 0.6f}, nullptr, -0.5f, 0.5f},
        {{0.6f, 0}, "d", 1, 0},             // key and stick together stay within -1..1
        {{-1, 0}, "d", 0, 0},
        {{3, -3}, nullptr, 1, -1},          // a stick that reports beyond its range is clamped
    };
    // The expected values fit a dead zone of 0.2 on each axis, with the rest stretched back to the
    // full range: (0.6 - 0.2) / 0.8 = 0.5. A held "d" adds 1 before the clamp, so 0.5 + 1 ends at
    // 1, and a stick at -1 cancels it to 0.
    for (const auto& c : cases) {
        eng::Input in;
        if (c.key) in.key_event(c.key, true);
        in.gamepad_stick_event(eng::GamepadStick::Left, c.stick);
        EXPECT_NEAR(in.GetAxis("Horizontal"), c.horizontal, 1e-5) << c.stick.x << ", " << c.stick.y;
        EXPECT_NEAR(in.GetAxis("Vertical"), c.vertical, 1e-5) << c.stick.x << ", " << c.stick.y;
    }
    eng::Input in;
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(0.5f, 0));
    test::LogRecorder log;
    // The refused event leaves the last good stick value in place. gamepad_stick gives that value
    // raw, 0.5, and not the 0.375 that the axis would make of it after the dead zone.
    in.gamepad_stick_event(eng::GamepadStick::Left, vec2(std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_TRUE(log.contains("stick"));
    EXPECT_EQ(in.gamepad_stick(eng::GamepadStick::Left), vec2(0.5f, 0));
}

}  // namespace
