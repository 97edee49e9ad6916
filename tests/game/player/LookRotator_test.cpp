// The look control: yaw and pitch from drags and the joystick, the pitch limit, the look speed.
#include <gtest/gtest.h>

#include "game/player/LookRotator.h"
#include "game/player/Rotate.h"
#include "game/player/UIRotator.h"
#include "game/settings/scenesettings.h"
#include "tests/game/player/player_rig.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::vec2;
using eng::vec3;
using game::LookRotator;

// Checks how the look control turns input into yaw and pitch, and how a spinning object picks its
// rate and axis. RotateCam adds to the two angles, which are applied on top of a base orientation
// that ResetRot renews. The sensitivity is a static shared between tests, so the Look fixture sets
// it to 1 both before and after each of its tests.
class Look : public test::GameSceneFixture {
protected:
    Look() {
        engine().input().set_screen_size(1920, 1080);
        game::scenesettings::sens = 1;
        camera = scene().create_object("Camera");
        camera->set_tag("Player");
        lr = camera->add_component<LookRotator>();
    }
    ~Look() override { game::scenesettings::sens = 1; }
    vec3 forward() const { return camera->transform().forward(); }
    eng::Object* camera;
    LookRotator* lr;
};

TEST_F(Look, PositiveInputTurnsRightAndLooksUp) {
    run_frames(1);
    lr->RotateCam(90, 0);
    EXPECT_NEAR(forward().x, 1, 1e-5);
    // Input adds up: yaw 90 - 90 is back at 0, and pitch 30 gives a height of sin 30 = 0.5 and a
    // forward part of cos 30.
    lr->RotateCam(-90, 30);
    EXPECT_NEAR(forward().y, 0.5f, 1e-5);
    EXPECT_NEAR(forward().z, std::sqrt(0.75f), 1e-5);
}

TEST_F(Look, YawTurnsAboutTheBasesUpAndPitchAboutTheYawedRight) {
    camera->transform().set_rotation(eng::euler(0, 0, 90));  // the base is rolled onto its side
    run_frames(1);
    lr->RotateCam(90, 0);
    // The base's up is world -x; turning right about it points the view at world +y.
    EXPECT_NEAR(forward().y, 1, 1e-5);
    // From the new base, looking straight up points along that base's up: world -x.
    lr->ResetRot();
    lr->RotateCam(0, 90);
    EXPECT_NEAR(forward().x, -1, 1e-5);
}

TEST_F(Look, TheLongUpwardDragStopsStraightUpAndTurnsDownAtOnce) {
    run_frames(1);
    // These 20 steps ask for 200 degrees. If that sum were kept and clipped only for the view, the
    // -5 below would leave 195 and the view would not move.
    for (int i = 0; i < 20; ++i) lr->RotateCam(0, 10);
    EXPECT_EQ(lr->pitch(), 90);
    EXPECT_NEAR(forward().y, 1, 1e-5);
    lr->RotateCam(0, -5);
    EXPECT_EQ(lr->pitch(), 85) << "no wound-up excess to undo first";
    for (int i = 0; i < 40; ++i) lr->RotateCam(0, -10);
    EXPECT_EQ(lr->pitch(), -90);
}

TEST_F(Look, TheLookSpeedIsTheSensitivityOrOne) {
    struct Case {
        float sens, speed;
    } cases[] = {{0, 1}, {-2, 1}, {2.5f, 2.5f}, {0.2f, 0.2f}};
    for (const Case& c : cases) {
        new_scene();
        // Set before the component is created, so its first frame already sees this value. The
        // fixture's camera and lr belong to the previous scene, so the test uses a rotator of its
        // own.
        game::scenesettings::sens = c.sens;
        auto* l = scene().create_object("Camera")->add_component<LookRotator>();
        run_frames(1);
        EXPECT_FLOAT_EQ(l->speed, c.speed) << "sens " << c.sens;
        l->RotateCam(10, 0);
        EXPECT_FLOAT_EQ(l->yaw(), 10 * c.speed);
    }
}

TEST_F(Look, TheYawIsNotWrapped) {
    run_frames(1);
    for (int i = 0; i < 10; ++i) lr->RotateCam(40, 0);
    EXPECT_FLOAT_EQ(lr->yaw(), 400);
    const vec3 expected = eng::euler(0, 40, 0) * vec3(0, 0, 1);
    EXPECT_NEAR(glm::length(forward() - expected), 0, 1e-5);
}

TEST_F(Look, TheJoystickTurnsTheViewOnlyWhileTheScreenIsTouched) {
    test::JoystickRig rig(scene());
    lr->js = rig.jost;
    run_frames(1);
    engine().input().key_event("right", true);  // the joystick's axis falls back to the keyboard
    run_frames(5);
    EXPECT_EQ(lr->yaw(), 0);
    // The touch lies outside the joystick's panel, so the axis still comes from the key: a full 1,
    // which turns the view at 250 degrees per second for one frame.
    engine().input().touch_event(4, eng::TouchPhase::Began, vec2(1700, 900));
    run_frames(1);
    EXPECT_NEAR(lr->yaw(), 250 * eng::time().delta(), 1e-4);
}

TEST_F(Look, ADragOnTheLookAreaTurnsByATenthOfThePixels) {
    eng::Object* canvas = scene().create_object("Canvas");
    canvas->add_component<eng::Canvas>();
    canvas->add_component<eng::RectTransform>();
    eng::Object* area = scene().create_object("LookArea", &canvas->transform());
    auto* r = area->add_component<eng::RectTransform>();
    r->anchorMin = vec2(0);
    r->anchorMax = vec2(1);
    r->sizeDelta = vec2(0);
    area->add_component<eng::Image>()->color = eng::vec4(0);
    auto* ui = area->add_component<game::UIRotator>();
    EXPECT_EQ(ui->look(), lr) << "found through the Player tag";
    run_frames(1);
    engine().input().touch_event(2, eng::TouchPhase::Began, vec2(1000, 500));
    run_frames(1);
    engine().input().touch_event(2, eng::TouchPhase::Moved, vec2(1030, 480));
    run_frames(1);
    // The two moves are (30, -20) and (20, 0) pixels; a tenth of each gives yaw 3 + 2 = 5 and
    // pitch -2, so a drag down the screen looks down.
    engine().input().touch_event(2, eng::TouchPhase::Moved, vec2(1050, 480));
    run_frames(1);
    EXPECT_FLOAT_EQ(lr->yaw(), 5);
    EXPECT_FLOAT_EQ(lr->pitch(), -2);
}

class Spin : public test::GameSceneFixture {};

TEST_F(Spin, TheRateLiesWithinFourOfTheNominalOne) {
    float lo = 100, hi = -100;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        engine().random().set_seed(seed);
        auto* r = scene().create_object("Spinner")->add_component<game::Rotate>();
        run_frames(1);
        lo = std::min(lo, r->rate());
        hi = std::max(hi, r->rate());
    }
    // The bounds lie 4 either side of a nominal rate of 1. The second pair of checks would fail if
    // the 200 seeds reached only the middle of that range.
    EXPECT_GE(lo, -3);
    EXPECT_LE(hi, 5);
    EXPECT_LT(lo, -2) << "the whole range is used";
    EXPECT_GT(hi, 4);
}

TEST_F(Spin, ItTurnsAboutItsOwnRightAxis) {
    eng::Object* o = scene().create_object("Spinner");
    o->transform().set_rotation(eng::euler(0, 90, 0));
    auto* r = o->add_component<game::Rotate>();
    // A nominal 30 keeps the rate at 26 or more; around the default one it could fall near 0, and
    // the last check would see too little turning.
    r->spd = 30;
    run_frames(1);
    const vec3 right = o->transform().right();
    run_game_seconds(1);
    EXPECT_NEAR(glm::length(o->transform().right() - right), 0, 1e-4) << "the axis itself stays";
    EXPECT_GT(glm::length(o->transform().forward() - vec3(1, 0, 0)), 0.1f);
}

}  // namespace
