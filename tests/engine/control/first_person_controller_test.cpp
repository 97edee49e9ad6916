// The first-person controller on a real physics world: walking in real time at any game speed,
// jumping only from the ground, mouse look with its sensitivities and limits, pointer lock.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::FirstPersonController;

class Walker : public test::SceneFixture {
protected:
    void speed(float scale) {
        engine().time().set_scale(scale);
        engine().time().set_fixed_step(scale * 0.03f / 0.9f);
    }
    FirstPersonController* player() {
        eng::Object* g = scene().create_object("Ground");
        g->transform().set_position(eng::vec3(0, -0.5f, 0));
        g->add_component<eng::BoxCollider>()->set_size(eng::vec3(400, 1, 400));
        eng::Object* p = scene().create_object("Player");
        p->set_active(false);
        p->set_layer(eng::kIgnoreRaycastLayer);
        p->transform().set_position(eng::vec3(0, 0.9f, 0));
        auto* cap = p->add_component<eng::CapsuleCollider>();
        cap->set_radius(0.35f);
        cap->set_height(1.8f);
        p->add_component<eng::Rigidbody>()->set_mass(70);
        eng::Object* view = scene().create_object("View", &p->transform());
        view->transform().set_local_position(eng::vec3(0, 0.7f, 0));
        auto* c = p->add_component<FirstPersonController>();
        c->cam = view;
        p->set_active(true);
        return c;
    }
    eng::Input& in() { return engine().input(); }
};

TEST_F(Walker, WalksForwardAtItsSpeedInRealTimeWhateverTheGameSpeed) {
    std::vector<float> walked;
    for (float scale : {1.f, 0.3f}) {
        new_scene();
        speed(scale);
        FirstPersonController* c = player();
        run_real_seconds(0.5);  // settle on the ground
        EXPECT_TRUE(c->grounded()) << scale;
        const eng::vec3 from = c->transform().position();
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
    EXPECT_NEAR(walked[1], walked[0], walked[0] * 0.01f);
}

TEST_F(Walker, JumpsOnlyFromTheGround) {
    speed(1);
    FirstPersonController* c = player();
    run_real_seconds(0.5);
    const float floor_y = c->transform().position().y;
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
    run_real_seconds(1.5);
    EXPECT_TRUE(c->grounded());
    EXPECT_NEAR(c->transform().position().y, floor_y, 0.05f);
}

TEST_F(Walker, MouseTurnsTheBodyAndTiltsTheViewWithinItsLimits) {
    speed(1);
    FirstPersonController* c = player();
    c->mouseLook.xSensitivity = 3;
    c->mouseLook.ySensitivity = 1;
    run_frames(1);
    ASSERT_TRUE(in().cursor_locked());
    in().mouse_move(eng::vec2(100, 50));  // "Mouse X" 10, "Mouse Y" 5
    run_frames(1);
    EXPECT_NEAR(c->mouseLook.yaw(), 30, 1e-4);
    EXPECT_NEAR(c->mouseLook.pitch(), 5, 1e-4);
    const eng::vec3 fwd = c->transform().forward();
    EXPECT_NEAR(fwd.y, 0, 1e-5);  // the body only turns
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 57.29578f, 30, 1e-3);
    EXPECT_GT(c->cam->transform().forward().y, 0);  // the view looks up
    in().mouse_move(eng::vec2(100, 5000));
    run_frames(1);
    EXPECT_FLOAT_EQ(c->mouseLook.pitch(), c->mouseLook.maximumX);
}

TEST_F(Walker, EscapeReleasesThePointerAndAClickLocksItAgain) {
    speed(1);
    FirstPersonController* c = player();
    run_frames(1);
    EXPECT_TRUE(in().cursor_locked());
    in().key_event("escape", true);
    run_frames(1);
    in().key_event("escape", false);
    EXPECT_FALSE(in().cursor_locked());
    // While released the mouse does not look.
    in().mouse_move(eng::vec2(300, 0));
    run_frames(1);
    EXPECT_FLOAT_EQ(c->mouseLook.yaw(), 0);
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
    r->dampingTime = 0;
    r->rotationSpeed = 2;
    r->rotationRange = eng::vec2(40, 60);
    engine().input().mouse_move(eng::vec2(50, 0));  // "Mouse X" 5: 10 degrees right
    run_frames(1);
    EXPECT_NEAR(std::atan2(o->transform().forward().x, o->transform().forward().z) * 57.29578f, 10, 1e-3);
    engine().input().mouse_move(eng::vec2(5000, 0));
    run_frames(1);
    EXPECT_NEAR(std::atan2(o->transform().forward().x, o->transform().forward().z) * 57.29578f, 30, 1e-3);
    r->rotationSpeed = 0;
    const eng::quat held = o->transform().rotation();
    engine().input().mouse_move(eng::vec2(0, 0));
    run_frames(1);
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), held)), 1, 1e-6);
}

}  // namespace
