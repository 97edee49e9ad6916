// Tool explosions and balls: the template set and force element chosen by the settings, and the
// single push of a ball, at any time scale.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/Baller.h"
#include "game/weapons/ToolExpl.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using game::Baller;
using game::scenesettings;
using game::ToolExpl;

// Puts a tool explosion into the scene from a template whose outputs carry distinct names, so the
// live names show which set and which element were chosen.
class Tools : public test::WeaponsFixture {
protected:
    // Returns the template, not a live object; a test adjusts the settings and then instantiates
    // it.
    eng::Object* tool() {
        eng::Object* t = engine().templates().create("Tool");
        auto* te = t->add_component<ToolExpl>();
        te->Explosion = plain_template("Visual");
        te->ExplosionFast = plain_template("FastVisual");
        for (const char* n : {"Force0", "Force1", "Force2"}) te->ForceExplosion.push_back(plain_template(n));
        for (const char* n : {"Fast0", "Fast1", "Fast2"}) te->ForceExplosionFast.push_back(plain_template(n));
        return t;
    }
    int count_named(const std::string& n) { return static_cast<int>(live_named(n).size()); }
};

TEST(ToolForceIndex, DebrisSettingChoosesTheElement) {
    struct Case {
        int debries, count, index;
    };
    // 0 and below take the first element, 1 and 2 the second, 10 the last one there is. The result
    // is -1 when that element is absent, as for setting 1 with a single element, or when the array
    // is empty.
    for (const Case& c : {Case{0, 3, 0}, Case{1, 3, 1}, Case{2, 3, 1}, Case{3, 3, 2}, Case{10, 3, 2}, Case{10, 5, 4},
                          Case{10, 1, 0}, Case{1, 1, -1}, Case{0, 0, -1}, Case{10, 0, -1}, Case{-1, 2, 0}})
        EXPECT_EQ(ToolExpl::force_index(c.debries, c.count), c.index) << c.debries << " of " << c.count;
}

TEST_F(Tools, DefaultSettingsMakeTheVisualAndTheLastForceExplosion) {
    scene().instantiate(*tool(), eng::vec3(1, 2, 3), eng::quat(1, 0, 0, 0));
    run_frames(1);
    EXPECT_EQ(count_named("Visual"), 1);
    EXPECT_EQ(count_named("Force2"), 1);
    EXPECT_EQ(count_named("Force0") + count_named("Force1"), 0);
    // The force explosion is made at the tool's own position, not at the origin.
    EXPECT_NEAR(glm::distance(live_named("Force2")[0]->transform().position(), eng::vec3(1, 2, 3)), 0, 1e-6);
    EXPECT_EQ(count_named("Tool"), 1);  // it does not remove itself
}

TEST_F(Tools, FastSetWhenLiteexplIsZero) {
    // liteexpl picks the fast set for the visual and the force explosion alike, while debries
    // still picks the element, here 0.
    scenesettings::liteexpl = 0;
    scenesettings::debries = 0;
    scene().instantiate(*tool(), eng::vec3(0), eng::quat(1, 0, 0, 0));
    run_frames(1);
    EXPECT_EQ(count_named("FastVisual"), 1);
    EXPECT_EQ(count_named("Fast0"), 1);
    EXPECT_EQ(count_named("Visual") + count_named("Force0"), 0);
}

TEST_F(Tools, WithVisualExplosionsOffOnlyTheForceExplosionIsMade) {
    // This switch stops the visual alone; the force explosion is still made, with element 1 for
    // debries 1.
    scenesettings::explosion = 0;
    scenesettings::debries = 1;
    scene().instantiate(*tool(), eng::vec3(0), eng::quat(1, 0, 0, 0));
    run_frames(1);
    EXPECT_EQ(count_named("Visual"), 0);
    EXPECT_EQ(count_named("Force1"), 1);
}

TEST_F(Tools, EmptyArraysAndUnsetTemplatesAreSkipped) {
    eng::Object* t = engine().templates().create("Bare");
    t->add_component<ToolExpl>();
    scene().instantiate(*t, eng::vec3(0), eng::quat(1, 0, 0, 0));
    // With no template set and both arrays empty the frame must pass without creating anything or
    // failing.
    run_frames(1);
    EXPECT_EQ(count_named("Bare"), 1);
}

// Measures the push through the body's velocity. Gravity is off and the ball faces +x, so x holds
// the whole result.
class Balls : public test::WeaponsFixture {
protected:
    // Returns the live instance. With body false it gets a collider and the behaviour but nothing
    // to push.
    eng::Object* ball(bool body = true) {
        eng::Object* t = engine().templates().create("Ball");
        t->add_component<eng::SphereCollider>();
        if (body) {
            auto* b = t->add_component<eng::Rigidbody>();
            b->set_use_gravity(false);
            b->set_mass(4);
        }
        t->add_component<Baller>()->force = 100;
        return scene().instantiate(*t, eng::vec3(0, 50, 0), eng::euler(0, 90, 0));
    }
    // Speed in real units per second (game velocity times the time scale) after the push.
    float real_speed_after_push(float scale) {
        new_scene();
        // The speed is set before the ball exists, because the force is worked out from the time
        // scale when the ball is pushed.
        game_speed(scale);
        eng::Object* b = ball();
        run_physics_steps(2);
        return b->get_component<eng::Rigidbody>()->velocity().x * engine().time().scale();
    }
};

TEST_F(Balls, OnePushAlongForwardThenTheBehaviourIsGone) {
    eng::Object* b = ball();
    run_physics_steps(1);
    // The component removes itself after its push, which is what keeps the push single.
    EXPECT_EQ(b->get_component<Baller>(), nullptr);
    // 100 x 20 / scale 1 over one step of a 4 kg body.
    const float step = engine().time().fixed_step();
    // Force times time over mass: with a step of 0.02 s, for instance, 2000 x 0.02 / 4 is 10.
    EXPECT_NEAR(b->get_component<eng::Rigidbody>()->velocity().x, 2000 * step / 4, 1e-3);
    run_physics_steps(3);
    EXPECT_NEAR(b->get_component<eng::Rigidbody>()->velocity().x, 2000 * step / 4, 1e-3);
}

TEST_F(Balls, AtHalfTheTimeScaleTwiceTheForceGivesTheSameSpeed) {
    // At half scale the force is 100 x 20 / 0.5 = 4000 instead of 2000, over half the step, so the
    // game velocity matches; the real speed is half of it.
    const float at_one = real_speed_after_push(1);
    const float at_half = real_speed_after_push(0.5f);
    // Same speed in game units per game second, since the step halves with the scale.
    EXPECT_NEAR(at_half / 0.5f, at_one, 1e-3);
}

TEST_F(Balls, AtTimeScaleZeroThePushIsThatOfTheLastRunningSpeed) {
    game_speed(0.5f);
    game_speed(0);
    // push_scale() keeps the last nonzero scale, so the force is never divided by zero while the
    // game is paused.
    EXPECT_FLOAT_EQ(Baller::push_scale(), 0.5f);
    eng::Object* b = ball();
    run_frames(1);  // created and started while the game stands still
    // The behaviour has already gone although no physics step has run; its push waits on the body
    // until the game moves again.
    EXPECT_EQ(b->get_component<Baller>(), nullptr);
    game_speed(0.5f);
    run_physics_steps(2);
    // Copied before the comparison, because real_speed_after_push() opens a new scene and b must
    // not be used after that.
    const float v = b->get_component<eng::Rigidbody>()->velocity().x;
    EXPECT_NEAR(v, real_speed_after_push(0.5f) / 0.5f, 1e-3);
}

TEST_F(Balls, WithoutABodyItOnlyLosesTheComponent) {
    eng::Object* b = ball(false);
    run_frames(1);
    EXPECT_EQ(b->get_component<Baller>(), nullptr);
}

}  // namespace
