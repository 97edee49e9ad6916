// The first-person controller on a real physics world: walking in real time at any game speed,
// jumping only from the ground, walls and loose blocks that stop it without being pushed, steps,
// edges, mouse look with its sensitivities and limits, pointer lock.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::FirstPersonController;

// Distances here are world units and y is up; the player starts at x and z 0, and its forward is
// +z until something turns it.
class Walker : public test::SceneFixture {
protected:
    // The physics step is game time, so it is scaled along with the clock: at 0.3 it is 0.01 game
    // seconds, which last 1/30 s of real time, the same as at scale 1. The player thus gets the
    // same number of physics steps per real second at each speed.
    void speed(float scale) {
        engine().time().set_scale(scale);
        engine().time().set_fixed_step(scale * 0.03f / 0.9f);
    }
    // The ground box is 1 thick and centred at y -0.5, so its top is at 0. The capsule is 1.8 high
    // and centred at 0.9, so its feet just touch. The player stays inactive until `cam` is set, so
    // the controller does not come alive without its view.
    FirstPersonController* player() {
        eng::Object* g = scene().create_object("Ground");
        g->transform().set_position(eng::vec3(0, -0.5f, 0));
        g->add_component<eng::BoxCollider>()->set_size(eng::vec3(400, 1, 400));
        eng::Object* p = scene().create_object("Player");
        p->set_active(false);
        // The view sits inside the player's own capsule. The overlap check around it uses the
        // default raycast layers and comes back empty only because this layer is not among them.
        p->set_layer(eng::kIgnoreRaycastLayer);
        p->transform().set_position(eng::vec3(0, 0.9f, 0));
        auto* cap = p->add_component<eng::CapsuleCollider>();
        cap->set_radius(0.35f);
        cap->set_height(1.8f);
        p->add_component<eng::Rigidbody>()->set_mass(70);
        eng::Object* view = scene().create_object("View", &p->transform());
        // The eyes are 0.9 + 0.7 = 1.6 above the ground.
        view->transform().set_local_position(eng::vec3(0, 0.7f, 0));
        auto* c = p->add_component<FirstPersonController>();
        c->cam = view;
        p->set_active(true);
        return c;
    }
    eng::Input& in() { return engine().input(); }
    // A box of `size` with its bottom centre at `foot`; dynamic when it has a mass.
    eng::Object* box(const char* name, eng::vec3 foot, eng::vec3 size, float mass = 0) {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position(foot + eng::vec3(0, size.y * 0.5f, 0));
        o->add_component<eng::BoxCollider>()->set_size(size);
        if (mass > 0) o->add_component<eng::Rigidbody>()->set_mass(mass);
        return o;
    }
    // The time is real time, as the controller walks at the same real speed at any game speed.
    // Both keys are released at the end, so no input carries over into the next step or case.
    void hold_forward(double seconds, bool run) {
        in().key_event("w", true);
        if (run) in().key_event("left shift", true);
        run_real_seconds(seconds);
        in().key_event("w", false);
        in().key_event("left shift", false);
    }
};

struct Approach {
    const char* name;
    float speed;  // game speed
    bool run;
    float mass;   // of the block in the way; 0: a static wall
};

// Nothing it walks into moves, its front stops at the surface, and the view keeps its near plane
// out of the wall.
TEST_F(Walker, AWallOrALooseBlockStopsItWithoutBeingPushed) {
    // The loose block is tried at a low and at full game speed, since the physics step differs
    // between them.
    const Approach cases[] = {{"wall, walking at 0.3", 0.3f, false, 0},
                              {"wall, running at 0.3", 0.3f, true, 0},
                              {"loose block, walking at 0.3", 0.3f, false, 20},
                              {"loose block, running at 0.3", 0.3f, true, 20},
                              {"loose block, running at 1", 1.f, true, 20}};
    for (const Approach& a : cases) {
        SCOPED_TRACE(a.name);
        new_scene();
        // Set again for each case because the rows use different game speeds.
        speed(a.speed);
        FirstPersonController* c = player();
        c->cam->add_component<eng::Camera>()->nearClipPlane = 0.05f;
        eng::Object* block = box("Block", eng::vec3(0, 0, 3), eng::vec3(2, 1.5f, 1), a.mass);
        // Lets the player and a loose block come to rest, so that settling is not mistaken for a
        // push.
        run_real_seconds(0.5);
        const eng::vec3 block_at = block->transform().position();
        // Far longer than the 2.15 to the block takes, so the player keeps pressing against it for
        // most of the time.
        hold_forward(3, a.run);
        run_real_seconds(0.5);
        EXPECT_LT(glm::distance(block->transform().position(), block_at), 0.01f);
        // The block's face is at z 2.5, the capsule's radius 0.35.
        EXPECT_NEAR(c->transform().position().z, 2.5f - 0.35f, 0.03f);
        EXPECT_TRUE(c->grounded());
        // At z 2.15 the view is 0.35 from the face, well over the near distance of 0.05, so a
        // sphere of that radius must touch nothing.
        const float near = c->cam->get_component<eng::Camera>()->nearClipPlane;
        EXPECT_TRUE(eng::Physics::OverlapSphere(c->cam->transform().position(), near, eng::kDefaultRaycastLayers).empty());
    }
}

TEST_F(Walker, SlidesAlongAWallItWalksIntoAtAnAngle) {
    speed(0.3f);
    FirstPersonController* c = player();
    box("Wall", eng::vec3(0, 0, 2), eng::vec3(40, 3, 1));
    // The mouse look keeps a yaw of its own, so it is initialised again from the new rotation; the
    // body now heads halfway between +x and +z.
    c->transform().set_rotation(glm::angleAxis(glm::radians(45.f), eng::vec3(0, 1, 0)));
    c->mouseLook.init(c->transform(), c->cam->transform());
    run_real_seconds(0.5);
    hold_forward(2, false);
    const eng::vec3 at = c->transform().position();
    // The wall is centred at z 2 and 1 deep, so its near face is at 1.5. The bound on x is two
    // seconds of walking times 0.7071, the cosine of 45 degrees, less 2 of slack.
    EXPECT_NEAR(at.z, 1.5f - 0.35f, 0.03f);
    // Along the wall at the share of its speed that points along it.
    EXPECT_GT(at.x, 2 * c->forwardSpeed * 0.7071f - 2);
}

// An obstacle on the ground and whether the player is expected to get on top of it.
struct Step {
    const char* name;
    float height;
    bool climbs;
};

TEST_F(Walker, WalksUpStepsUpToItsStepOffsetOnly) {
    // The step offset has to lie between 0.28 and 0.5 for these rows to hold; changing its default
    // beyond that changes the outcome.
    const Step cases[] = {{"kerb", 0.2f, true}, {"stair", 0.28f, true}, {"wall", 0.5f, false}};
    for (const Step& st : cases) {
        SCOPED_TRACE(st.name);
        new_scene();
        speed(0.3f);
        FirstPersonController* c = player();
        // Centred at z 11 and 20 long, the step runs from z 1 to 21, so a player that climbs it is
        // still on top when the keys are released.
        box("Step", eng::vec3(0, 0, 11), eng::vec3(4, st.height, 20));
        run_real_seconds(0.5);
        // Measured after settling, so the checks compare heights of the capsule's centre and need
        // not know the exact resting gap.
        const float floor_y = c->transform().position().y;
        hold_forward(1.5, false);
        run_real_seconds(0.3);
        const eng::vec3 at = c->transform().position();
        // A climbed step lifts the centre by its height. A refused one stops the player like a
        // wall, its front at z 1 and its centre at 0.65.
        if (st.climbs) {
            EXPECT_GT(at.z, 1.5f);
            EXPECT_NEAR(at.y, floor_y + st.height, 0.03f);
        } else {
            EXPECT_NEAR(at.z, 1 - 0.35f, 0.03f);
            EXPECT_NEAR(at.y, floor_y, 0.03f);
        }
        EXPECT_TRUE(c->grounded());
    }
}

TEST_F(Walker, WalksOffAnEdgeAndFallsToTheGround) {
    speed(0.3f);
    FirstPersonController* c = player();
    // The ledge is 2 high, so the centre belongs at 2 + 0.9. The player is lifted before the ledge
    // is made, so the two never overlap.
    c->transform().set_position(eng::vec3(0, 2.9f, 0));
    box("Ledge", eng::vec3(0, 0, 0), eng::vec3(4, 2, 4));
    run_real_seconds(0.5);
    // Without firm footing on the ledge the rest would prove nothing, so the test ends here.
    ASSERT_TRUE(c->grounded());
    hold_forward(1.5, false);
    run_real_seconds(1);
    EXPECT_TRUE(c->grounded());
    // The ledge ends at z 2; past 3 the whole capsule is clear of it.
    EXPECT_GT(c->transform().position().z, 3);
    // 0.9 is half the capsule's height, its centre when it stands on the ground.
    EXPECT_NEAR(c->transform().position().y, 0.9f, 0.03f);
}

TEST_F(Walker, WalksForwardAtItsSpeedInRealTimeWhateverTheGameSpeed) {
    // One distance for each game speed, compared at the end.
    std::vector<float> walked;
    for (float scale : {1.f, 0.3f}) {
        new_scene();
        speed(scale);
        FirstPersonController* c = player();
        run_real_seconds(0.5);  // settle on the ground
        EXPECT_TRUE(c->grounded()) << scale;
        const eng::vec3 from = c->transform().position();
        // The key is pressed directly instead of through hold_forward because the measurement
        // starts while it is held: 0.2 s to get up to speed, then exactly one second from `mid` to
        // `to`.
        in().key_event("w", true);
        run_real_seconds(0.2);
        const eng::vec3 mid = c->transform().position();
        run_real_seconds(1.0);
        in().key_event("w", false);
        const eng::vec3 to = c->transform().position();
        // Ground friction takes a few percent.
        EXPECT_NEAR(to.z - mid.z, c->forwardSpeed * 1.0f, c->forwardSpeed * 0.06f) << scale;
        walked.push_back(to.z - mid.z);
        EXPECT_NEAR(to.x - from.x, 0, 1e-3) << scale;
        EXPECT_NEAR(to.y, from.y, 0.05f) << scale;
    }
    // The two speeds may differ by 1 percent, much less than the 6 percent allowed against the
    // nominal speed.
    EXPECT_NEAR(walked[1], walked[0], walked[0] * 0.01f);
}

TEST_F(Walker, JumpsOnlyFromTheGround) {
    speed(1);
    FirstPersonController* c = player();
    run_real_seconds(0.5);
    const float floor_y = c->transform().position().y;
    // Held for a single frame, one press of the jump key.
    in().key_event("space", true);
    run_frames(1);
    in().key_event("space", false);
    run_real_seconds(0.2);
    EXPECT_FALSE(c->grounded());
    const float high = c->transform().position().y;
    EXPECT_GT(high, floor_y + 0.5f);
    // A second press in the air does not lift it further.
    in().key_event("space", true);
    run_frames(1);
    in().key_event("space", false);
    // Long enough for the jump to end, so the player must be back at the height it left.
    run_real_seconds(1.5);
    EXPECT_TRUE(c->grounded());
    EXPECT_NEAR(c->transform().position().y, floor_y, 0.05f);
}

TEST_F(Walker, MouseTurnsTheBodyAndTiltsTheViewWithinItsLimits) {
    speed(1);
    FirstPersonController* c = player();
    // Different sensitivities, so that mixing up the axes would show: 10 * 3 gives 30 degrees of
    // yaw and 5 * 1 gives 5 of pitch.
    c->mouseLook.xSensitivity = 3;
    c->mouseLook.ySensitivity = 1;
    // The pointer is locked during the first frame; without the lock the mouse does not turn the
    // view.
    run_frames(1);
    ASSERT_TRUE(in().cursor_locked());
    in().mouse_move(eng::vec2(100, 50));  // "Mouse X" 10, "Mouse Y" 5
    run_frames(1);
    EXPECT_NEAR(c->mouseLook.yaw(), 30, 1e-4);
    EXPECT_NEAR(c->mouseLook.pitch(), 5, 1e-4);
    const eng::vec3 fwd = c->transform().forward();
    EXPECT_NEAR(fwd.y, 0, 1e-5);  // the body only turns
    // The heading measured from +z towards +x; 57.29578 turns radians into degrees.
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 57.29578f, 30, 1e-3);
    EXPECT_GT(c->cam->transform().forward().y, 0);  // the view looks up
    // Far more than the tilt allows, so the pitch ends exactly on its upper limit.
    in().mouse_move(eng::vec2(100, 5000));
    run_frames(1);
    EXPECT_FLOAT_EQ(c->mouseLook.pitch(), c->mouseLook.maximumX);
}

TEST_F(Walker, EscapeReleasesThePointerAndAClickLocksItAgain) {
    speed(1);
    FirstPersonController* c = player();
    run_frames(1);
    EXPECT_TRUE(in().cursor_locked());
    // The key is down for one whole frame, so the controller sees it before it is released.
    in().key_event("escape", true);
    run_frames(1);
    in().key_event("escape", false);
    EXPECT_FALSE(in().cursor_locked());
    // While released the mouse does not look.
    in().mouse_move(eng::vec2(300, 0));
    run_frames(1);
    EXPECT_FLOAT_EQ(c->mouseLook.yaw(), 0);
    // The click gets one frame pressed and one released before the lock is checked.
    in().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    in().mouse_button_event(eng::MouseButton::Left, false);
    run_frames(1);
    EXPECT_TRUE(in().cursor_locked());
}

TEST_F(Walker, AStoppedGameStopsThePlayer) {
    speed(1);
    FirstPersonController* c = player();
    run_real_seconds(0.5);
    // Stopped only after the player has settled, so neither gravity nor the held key may move it
    // from here on.
    speed(0);
    const eng::vec3 at = c->transform().position();
    in().key_event("w", true);
    run_real_seconds(0.5);
    EXPECT_NEAR(glm::distance(c->transform().position(), at), 0, 1e-5);
}


class Rotator : public test::SceneFixture {};

TEST_F(Rotator, TurnsWithTheMouseWithinItsRangeAndStandsStillAtSpeedZero) {
    eng::Object* o = scene().create_object("View");
    auto* r = o->add_component<eng::MouseRotator>();
    // No smoothing, so the full turn is there after a single frame.
    r->dampingTime = 0;
    r->rotationSpeed = 2;
    // The range is the whole span, half of it to each side: the 60 for turning allows 30 degrees
    // right, which is where the large move below ends.
    r->rotationRange = eng::vec2(40, 60);
    engine().input().mouse_move(eng::vec2(50, 0));  // "Mouse X" 5: 10 degrees right
    run_frames(1);
    EXPECT_NEAR(std::atan2(o->transform().forward().x, o->transform().forward().z) * 57.29578f, 10, 1e-3);
    engine().input().mouse_move(eng::vec2(5000, 0));
    run_frames(1);
    EXPECT_NEAR(std::atan2(o->transform().forward().x, o->transform().forward().z) * 57.29578f, 30, 1e-3);
    // At speed zero the view must keep the angle it has, not swing back to its rest pose.
    r->rotationSpeed = 0;
    const eng::quat held = o->transform().rotation();
    engine().input().mouse_move(eng::vec2(0, 0));
    run_frames(1);
    // q and -q are the same rotation, so the absolute dot product is compared; 1 means no turn
    // between the two.
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), held)), 1, 1e-6);
}

}  // namespace
