// The joystick: screen-shaped offset, axes from drags, button mode, the stored options.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/game/player/player_rig.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::vec2;

// Drives the joystick with simulated touches and keys and checks its axes, its knob and which of
// its objects are active. The first rig() call builds the panel and runs the frame that starts the
// scene, so screen size and stored options must be set before it. press, move and release each
// send one event for touch 1 and run a frame, so the joystick has handled it before the next
// check.
class JostTest : public test::GameSceneFixture {
protected:
    void SetUp() override { screen(1920, 1080); }
    void screen(int w, int h) { engine().input().set_screen_size(w, h); }
    test::JoystickRig& rig() {
        if (!rig_) {
            rig_ = std::make_unique<test::JoystickRig>(scene());
            run_frames(1);  // the scene starts
        }
        return *rig_;
    }
    eng::Store& store() { return engine().store(); }

    void press(vec2 p) {
        engine().input().touch_event(1, eng::TouchPhase::Began, p);
        run_frames(1);
    }
    void move(vec2 p) {
        engine().input().touch_event(1, eng::TouchPhase::Moved, p);
        run_frames(1);
    }
    void release() {
        // Ending the touch at its last position keeps the release from adding a movement of its
        // own; with no touch down, the origin is used.
        const auto& t = engine().input().touches();
        engine().input().touch_event(1, eng::TouchPhase::Ended, t.empty() ? vec2(0) : t[0].position);
        run_frames(1);
    }
    // Presses at the background's centre and drags to a point given in background units.
    vec2 drag_to(vec2 local) {
        press(rig().screen_of({0, 0}));
        move(rig().screen_of(local));
        return rig().jost->axes();
    }

    std::unique_ptr<test::JoystickRig> rig_;
};

TEST_F(JostTest, OffsetFollowsTheWholeNumberRatioOfTheScreen) {
    // The offset is a quarter for each whole time the width fits into the height: 1920 / 1080
    // gives 1 and so 0.25, 2400 / 1080 gives 2 and so 0.5, and the landscape screen gives 0.
    struct Case {
        int w, h;
        float offset;
    } cases[] = {{1920, 1080, 0}, {1080, 2160, 0.5f}, {1080, 1920, 0.25f}, {1080, 2400, 0.5f}, {1000, 3000, 0.75f}};
    for (const Case& c : cases) {
        new_scene();
        // The old rig points at objects of the previous scene, so it is dropped and the next rig()
        // call builds one for the new scene and screen size.
        rig_.reset();
        screen(c.w, c.h);
        EXPECT_FLOAT_EQ(rig().jost->offset, c.offset) << c.w << " x " << c.h;
    }
}

TEST_F(JostTest, OnALandscapeScreenTheOffsetOptionChangesNothing) {
    store().SetString("NofixJost", "");
    rig().jost->FixPos(false);
    // Worked out once, before a press can move the floating background, so that both drags end on
    // the same pixel.
    const vec2 target = rig().screen_of({0, 0}) + vec2(60, 30);
    press(rig().screen_of({0, 0}));
    move(target);
    const vec2 without = rig().jost->axes();
    release();
    rig().jost->FixPos(true);
    press(rig().screen_of({0, 0}));
    move(target);
    EXPECT_EQ(rig().jost->axes(), without);
    // Without this check, two dead readings of (0, 0) would pass as equal.
    EXPECT_NE(without, vec2(0));
}

TEST_F(JostTest, OnAPortraitScreenTheFloatingOffsetShiftsTheAxes) {
    screen(1080, 2160);
    store().SetString("NofixJost", "");
    store().SetString("fixJostPos", "");
    ASSERT_FLOAT_EQ(rig().jost->offset, 0.5f);
    const vec2 finger = vec2(200, 300);
    press(finger);
    // Under the finger the background's fractions are 0, plus the offset 0.5: axes (1, 1), normalised.
    EXPECT_NEAR(rig().jost->axes().x, std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(rig().jost->axes().y, std::sqrt(0.5f), 1e-3);
}

// Away from the centre the axis with the larger size wins and becomes a full 1 or -1: (0.4, 0.1)
// of the size doubles to (0.8, 0.2) and reads as (1, 0).
TEST_F(JostTest, ButtonModeReadsFourDirections) {
    store().SetString("ButsCtrl", "");
    const float s = test::JoystickRig::kSize;
    // Points in background units; the axes before normalising are twice the fractions.
    struct Case {
        vec2 local;
        vec2 axes;
        const char* what;
    } cases[] = {
        {{0, 0}, {0, -1}, "the exact centre reads as down"},
        {{0.15f * s, 0.45f * s}, {0, 1}, "up and slightly right reads as up"},
        {{0.4f * s, 0.1f * s}, {1, 0}, "right"},
        {{-0.4f * s, -0.35f * s}, {-1, 0}, "left and a little down"},
        {{0.1f * s, -0.3f * s}, {0, -1}, "down"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drag_to(c.local), c.axes) << c.what;
        EXPECT_EQ(rig().knob_position(), vec2(0)) << "the knob stays put in button mode";
        release();
    }
}

TEST_F(JostTest, OutsideButtonModeADragPastTheEdgeGivesLengthOneAtMost) {
    const float s = test::JoystickRig::kSize;
    // The point doubles to (4, 3), and dividing by its length 5 gives (0.8, 0.6), so the knob
    // stops at 0.8 * 150 = 120 units to the right.
    const vec2 a = drag_to({2 * s, 1.5f * s});
    EXPECT_NEAR(glm::length(a), 1, 1e-5);
    EXPECT_NEAR(a.x / a.y, 2 / 1.5f, 1e-4) << "the direction is kept";
    EXPECT_NEAR(rig().knob_position().x, a.x * s / 2, 1e-3);
    const vec2 inside = drag_to({0.1f * s, -0.2f * s});
    EXPECT_NEAR(inside.x, 0.2f, 1e-4);
    EXPECT_NEAR(inside.y, -0.4f, 1e-4);
    release();
    EXPECT_EQ(rig().jost->axes(), vec2(0));
    EXPECT_EQ(rig().knob_position(), vec2(0));
}

TEST_F(JostTest, ButtonModeChosenWhileFloatingIsStoredButShownOnlyOnceFixed) {
    // set_is_on notifies the joystick through the bindings the rig made, unlike the rig's own
    // silent set-up, so these lines act as a player's taps would.
    rig().fixTgl->set_is_on(false);
    rig().buttonsTgl->set_is_on(true);
    EXPECT_TRUE(store().HasKey("ButsCtrl"));
    EXPECT_FALSE(rig().buttons->active_self());
    EXPECT_TRUE(rig().knob->active_self());
    rig().fixTgl->set_is_on(true);
    EXPECT_TRUE(rig().buttons->active_self());
    EXPECT_FALSE(rig().knob->active_self());
    EXPECT_FALSE(store().HasKey("NofixJost"));
}

TEST_F(JostTest, TheSceneStartAppliesTheStoredOptions) {
    store().SetString("NofixJost", "");
    store().SetString("fixJostPos", "");
    // The rig sets the fixed toggle on and the offset toggle off, so the opposite states below can
    // only come from the stored options.
    test::JoystickRig& r = rig();
    EXPECT_FALSE(r.jost->fixed());
    EXPECT_TRUE(r.jost->offset_on());
    EXPECT_FALSE(r.fixTgl->is_on());
    EXPECT_TRUE(r.offsetTgl->is_on());
    EXPECT_FALSE(r.bg->active_self()) << "a floating joystick shows only under a finger";
    EXPECT_FALSE(r.buttonsTgl->object()->active_self()) << "button mode is offered only while fixed";
    EXPECT_TRUE(r.panel->get_component<eng::Image>()->raycastTarget);
}

TEST_F(JostTest, AFloatingJoystickAppearsUnderTheFingerAndHidesOnRelease) {
    store().SetString("NofixJost", "");
    rig();
    const vec2 finger(640, 420);
    press(finger);
    ASSERT_TRUE(rig().bg->active_self());
    EXPECT_NEAR(glm::length(rig().screen_of({0, 0}) - finger), 0, 1e-3);
    EXPECT_EQ(rig().jost->axes(), vec2(0));
    move(finger + vec2(0, 75));
    EXPECT_NEAR(rig().jost->axes().y, 0.5f, 1e-4);
    release();
    EXPECT_FALSE(rig().bg->active_self());
    EXPECT_EQ(rig().jost->axes(), vec2(0));
    // Fixing it again puts it back where the level placed it.
    rig().jost->FixJost(true);
    EXPECT_EQ(rig().bg->get_component<eng::RectTransform>()->anchoredPosition,
              vec2(test::JoystickRig::kCentre));
}

TEST_F(JostTest, AxesFallBackToTheKeyboardWhenNotTouched) {
    rig();
    engine().input().key_event("d", true);
    engine().input().key_event("s", true);
    EXPECT_EQ(rig().jost->Horizontal(), 1);
    EXPECT_EQ(rig().jost->Vertical(), -1);
    // 60 units left is -0.2 of the size, doubled to -0.4; the joystick's vertical axis stays 0, so
    // the held s key still supplies -1.
    drag_to({-60, 0});
    EXPECT_NEAR(rig().jost->Horizontal(), -0.4f, 1e-4) << "the joystick wins while it reads something";
    EXPECT_EQ(rig().jost->Vertical(), -1) << "an axis that reads 0 falls back on its own";
}

}  // namespace
