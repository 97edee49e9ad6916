// Rocket motor and drop-then-launch: start speed, thrust to the top speed, wobble above
// scatter 10, and the short kinematic drop before the push.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/Deadrocket.h"
#include "game/weapons/Lrocket.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using game::Lrocket;
using game::scenesettings;

// Rockets are fired with neither gravity nor drag, so the speed measured on the body comes from
// the motor alone.
class Rockets : public test::WeaponsFixture {
protected:
    // A rocket template of `speed` with a body (no gravity, no drag) flying along +z.
    eng::Object* rocket_template(float speed, bool body = true) {
        eng::Object* t = engine().templates().create("Rocket");
        t->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.1f));
        if (body) {
            auto* b = t->add_component<eng::Rigidbody>();
            b->set_use_gravity(false);
            b->set_mass(1);
        }
        t->add_component<Lrocket>()->speed = speed;
        return t;
    }
    // Starts 50 up with no rotation, so forward is world +z and any later rotation is the rocket's
    // own doing.
    eng::Object* fire(eng::Object* t) { return scene().instantiate(*t, eng::vec3(0, 50, 0), eng::quat(1, 0, 0, 0)); }
    static float speed_of(eng::Object* o) { return glm::length(o->get_component<eng::Rigidbody>()->velocity()); }
};

TEST_F(Rockets, AtTimeScaleOneSpeedTenStartsNearOneAndAHalfAndTopsOutNearOneHundredAndThree) {
    eng::Object* r = fire(rocket_template(10));
    run_frames(1);
    // The motor has replaced its speed of 10 with the reduced value by now, and the checks below
    // compare the body with that value.
    auto* motor = r->get_component<Lrocket>();
    // The random factor is 0.9 to 1.1; 10 / sqrt(5) = 4.47.
    EXPECT_GE(motor->speed, 10 * 0.9f / std::sqrt(5.f) - 1e-4f);
    EXPECT_LE(motor->speed, 10 * 1.1f / std::sqrt(5.f) + 1e-4f);
    const float start = speed_of(r);
    // The rocket starts at a third of its reduced speed: 4.47 / 3 is 1.49, and the random tenth
    // either way moves that by about 0.15.
    EXPECT_NEAR(start, motor->speed / 3, 0.2f);
    EXPECT_NEAR(start, 1.49f, 0.16f);
    run_game_seconds(6);
    // The top speed is 23 times the reduced speed. For 4.47 that is about 103, and the random
    // tenth makes it about 10 more or less, inside the 12 allowed below.
    EXPECT_NEAR(speed_of(r), motor->speed * 23, motor->speed * 23 * 0.03f);
    EXPECT_NEAR(speed_of(r), 103, 12);
    // Straight along its forward axis.
    const eng::vec3 v = r->get_component<eng::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z / glm::length(v), 1, 1e-4);
}

TEST_F(Rockets, SlowerGameSpeedsDivideTheSpeedByTheRootOfFiveRootScale) {
    // The speed has to be set before the rocket is made, since its motor works out the divisor as
    // it starts.
    game_speed(0.25f);
    eng::Object* r = fire(rocket_template(10));
    run_frames(1);
    const float s = r->get_component<Lrocket>()->speed;
    // The root of 0.25 is 0.5, so the divisor is the root of 2.5, about 1.58. A speed of 10
    // becomes about 6.3, within 5.7 to 7.0 after the random factor.
    const float divisor = std::sqrt(5 * std::sqrt(0.25f));
    EXPECT_GE(s, 10 * 0.9f / divisor - 1e-4f);
    EXPECT_LE(s, 10 * 1.1f / divisor + 1e-4f);
}

TEST_F(Rockets, WobbleOnlyAboveScatterTen) {
    for (float scat : {0.f, 10.f, 10.5f, 40.f}) {
        new_scene();
        // Set after the new scene and before the rocket exists. Exactly 10 is among the values
        // because it must still fly straight.
        scenesettings::Scat = scat;
        eng::Object* r = fire(rocket_template(10));
        run_game_seconds(0.5);
        // The rocket starts unrotated, so the angle of its present rotation is the whole turn made
        // in half a second.
        const float turned = glm::angle(r->transform().rotation());
        if (scat > 10) {
            EXPECT_GT(turned, 1e-3f) << scat;
        } else {
            EXPECT_LT(turned, 1e-5f) << scat;
        }
    }
}

TEST_F(Rockets, ARocketWithoutABodyRemovesItself) {
    eng::Ref<eng::Object> r(fire(rocket_template(10, false)));
    run_frames(1);
    EXPECT_FALSE(r);
}

TEST_F(Rockets, SmokeAndLightGoWhenTheSettingsTurnThemOff) {
    // Both settings are off before the rocket is created. Its two child objects stand in the
    // template, and the copies must be gone after the first frame.
    settings(false, false);
    eng::Object* t = rocket_template(10);
    auto* motor = t->get_component<Lrocket>();
    motor->smok = t->scene().create_object("Trail", &t->transform());
    motor->light = t->scene().create_object("Glow", &t->transform());
    fire(t);
    run_frames(1);
    EXPECT_TRUE(live_named("Trail").empty());
    EXPECT_TRUE(live_named("Glow").empty());
}

TEST_F(Rockets, DropThenLaunchSinksOnItsKinematicBodyThenGetsOnePush) {
    eng::Object* t = engine().templates().create("Dropped");
    t->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.2f));
    auto* b = t->add_component<eng::Rigidbody>();
    // While the body is kinematic, forces do not move it, so the sinking has to come from the
    // component changing the position.
    b->set_is_kinematic(true);
    b->set_use_gravity(false);
    b->set_mass(2);
    t->add_component<game::Deadrocket>();
    eng::Object* o = scene().instantiate(*t, eng::vec3(0, 50, 0), eng::euler(0, 90, 0));
    auto* body = o->get_component<eng::Rigidbody>();
    run_frames(3);  // 0.05 s: still sinking
    EXPECT_TRUE(body->is_kinematic());
    // It sinks 20 units a second: three frames of 1/60 s make 1 unit, from 50 to 49.
    EXPECT_NEAR(o->transform().position().y, 50 - 20 * 3 * frame_time, 1e-4);
    // Five frames, about 0.083 s, are enough for the drop to end. The component then frees the
    // body, pushes it once and removes itself.
    run_frames(2);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_EQ(o->get_component<game::Deadrocket>(), nullptr);
    const float y = o->transform().position().y;
    run_frames(2);
    // No more sinking; the push (200 along +x over one step of a 2 kg body) moves it sideways.
    EXPECT_NEAR(o->transform().position().y, y, 1e-3);
    // A force of 200 held for one physics step changes the speed by force x step / mass; with a
    // step of 0.02 s that would be 2. A push in a second step would double it.
    EXPECT_NEAR(body->velocity().x, 200 * engine().time().fixed_step() / 2, 1e-3);
}

}  // namespace
