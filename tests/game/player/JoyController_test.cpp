// Movement with the joystick: only while touched, once per frame whatever the time scale, never below 0.
#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "game/player/JoyController.h"
#include "game/player/PlayerController.h"
#include "tests/game/player/player_rig.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::vec2;
using eng::vec3;

// Checks that a touch is needed before the player moves, that each frame moves it by a fixed step,
// and that a stored number decides whether the tutorial overlay shows. The Movement constructor
// sets the screen size before building the rig, then runs one frame so that the controller has its
// joystick. hold() pushes the joystick off centre, and the tests count frames from there to
// predict the distance.
class Movement : public test::GameSceneFixture {
protected:
    Movement() {
        engine().input().set_screen_size(1920, 1080);
        rig = std::make_unique<test::JoystickRig>(scene());
        player = scene().create_object("Player");
        player->transform().set_position(vec3(0, 2, 0));
        joy = player->add_component<game::JoyController>();
        joy->speed = 0.4f;
        run_frames(1);
    }
    // Holds the joystick at a point given in background units.
    void hold(vec2 local) {
        engine().input().touch_event(1, eng::TouchPhase::Began, rig->screen_of({0, 0}));
        run_frames(1);
        // No frame runs after this event, so the caller's first frame is the first with the
        // joystick off centre.
        engine().input().touch_event(1, eng::TouchPhase::Moved, rig->screen_of(local));
    }
    std::unique_ptr<test::JoystickRig> rig;
    eng::Object* player;
    game::JoyController* joy;
};

TEST_F(Movement, NoTouchNoMovementEvenWithKeyboardAxes) {
    EXPECT_EQ(joy->js.get(), rig->jost) << "the controller reads the scene's joystick";
    engine().input().key_event("w", true);
    run_frames(10);
    EXPECT_EQ(player->transform().position(), vec3(0, 2, 0));
    // A touch anywhere lets the keyboard axes move it too.
    engine().input().touch_event(3, eng::TouchPhase::Began, vec2(1500, 700));
    // The touch is to the right of the 900-unit panel, so the joystick reads nothing and the w key
    // gives a forward axis of 1: one step is 0.4 * 0.5 = 0.2.
    run_frames(1);
    EXPECT_NEAR(player->transform().position().z, 0.4f * 0.5f, 1e-5);
}

TEST_F(Movement, OneStepPerFrameAlongTheObjectsOwnAxesEvenWhenTimeIsStopped) {
    player->transform().set_rotation(eng::euler(0, 90, 0));  // facing +x
    eng::time().set_scale(0);
    hold({0, 150});  // full forward
    const vec3 before = player->transform().position();
    run_frames(5);
    const vec3 moved = player->transform().position() - before;
    EXPECT_NEAR(moved.x, 5 * 0.4f * 0.5f, 1e-4);
    EXPECT_NEAR(moved.z, 0, 1e-4);
}

TEST_F(Movement, TheHeightFloorIsZero) {
    player->transform().set_rotation(eng::euler(60, 0, 0));  // looking down
    hold({0, 150});
    // Pitched down by 60 degrees, each 0.2 step drops about 0.17 and goes 0.1 forward, so the
    // height of 2 is used up at the 12th frame.
    run_frames(30);
    const vec3 p = player->transform().position();
    EXPECT_EQ(p.y, 0);
    EXPECT_GT(p.z, 1) << "it keeps going forward along the ground";
}

class Tutorial : public test::GameSceneFixture {};

TEST_F(Tutorial, TutOneHidesTheOverlayAnyOtherValueShowsIt) {
    struct Case {
        bool stored;
        int value;
        bool shown;
    } cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}, {true, 2, true}, {true, -1, true}};
    for (const Case& c : cases) {
        new_scene();
        if (c.stored) engine().store().SetInt("Tut", c.value);
        else engine().store().DeleteKey("Tut");
        eng::Object* overlay = scene().create_object("Tutorial");
        // The overlay is set on the component before the scene's objects are created, as in a file.
        eng::Object* holder = scene().create_object("Player");
        // No frame runs before the check, so the overlay is decided during set_active(true); on an
        // active holder the component could wake before tutor is set.
        holder->set_active(false);
        holder->add_component<game::PlayerController>()->tutor = overlay;
        holder->set_active(true);
        EXPECT_EQ(overlay->active_self(), c.shown) << "Tut stored " << c.stored << " as " << c.value;
    }
}

TEST_F(Tutorial, ClosingTheTutorialRemembersIt) {
    auto* pc = scene().create_object("Player")->add_component<game::PlayerController>();
    // The 1 stored by this call is the one value that hides the overlay in the test above.
    pc->TutorEnd();
    EXPECT_EQ(engine().store().GetInt("Tut"), 1);
}

}  // namespace
