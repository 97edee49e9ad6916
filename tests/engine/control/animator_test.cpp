// The animator: triggers move between states, a state's keys offset the rest pose, and a
// transition with exit time waits for its state to end.
#include <gtest/gtest.h>

#include "engine/control/animator.h"
#include "engine/core/engine.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::Animator;

class Animation : public test::SceneFixture {
protected:
    // A launcher model with the recoil a gun uses: "Shoot" kicks it back, "0" returns it once
    // the kick has played.
    Animator* launcher() {
        eng::Object* o = scene().create_object("Launcher");
        o->set_active(false);
        o->transform().set_local_position(eng::vec3(0.3f, -0.2f, 0.5f));
        auto* a = o->add_component<Animator>();
        a->states = {eng::AnimatorState{"Idle", {}, false},
                     eng::AnimatorState{"Recoil",
                                        {eng::AnimatorKey{0, eng::vec3(0), eng::vec3(0)},
                                         eng::AnimatorKey{0.1f, eng::vec3(0, 0, -0.2f), eng::vec3(-10, 0, 0)},
                                         eng::AnimatorKey{0.3f, eng::vec3(0), eng::vec3(0)}},
                                        false}};
        a->transitions = {eng::AnimatorTransition{"", "Recoil", "Shoot", false},
                          eng::AnimatorTransition{"Recoil", "Idle", "0", true}};
        o->set_active(true);
        return a;
    }
};

TEST_F(Animation, ShootKicksBackAndZeroReturnsOnceTheKickHasPlayed) {
    frame_time = 0.02;
    Animator* a = launcher();
    run_frames(2);
    EXPECT_EQ(a->current_state(), "Idle");
    a->SetTrigger("Shoot");
    a->SetTrigger("0");
    run_frames(6);  // the state starts in the first frame; 0.1 s into the kick
    EXPECT_EQ(a->current_state(), "Recoil");
    EXPECT_NEAR(a->transform().local_position().z, 0.5f - 0.2f, 0.02f);
    EXPECT_TRUE(a->trigger_set("0"));
    run_frames(12);
    EXPECT_EQ(a->current_state(), "Idle");
    EXPECT_FALSE(a->trigger_set("0"));
    EXPECT_NEAR(glm::distance(a->transform().local_position(), eng::vec3(0.3f, -0.2f, 0.5f)), 0, 1e-5);
}

TEST_F(Animation, ATriggerWithoutATransitionStaysSetUntilOneTakesIt) {
    Animator* a = launcher();
    a->SetTrigger("0");
    run_frames(3);
    EXPECT_EQ(a->current_state(), "Idle");
    EXPECT_TRUE(a->trigger_set("0"));
    a->ResetTrigger("0");
    EXPECT_FALSE(a->trigger_set("0"));
}

TEST_F(Animation, PlaysInGameTime) {
    Animator* a = launcher();
    engine().time().set_scale(0);
    a->SetTrigger("Shoot");
    run_frames(30);
    EXPECT_EQ(a->current_state(), "Recoil");
    EXPECT_FLOAT_EQ(a->state_time(), 0);
}

}  // namespace
