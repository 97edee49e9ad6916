// Fixed joints: holding, breaking on force or torque, welding two bodies.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::FixedJoint;
using eng::Object;
using eng::Rigidbody;
using eng::vec3;

// Twists its body about y with a constant torque every step.
class Twister final : public eng::Component {
public:
    float torque = 0;
    void FixedUpdate() override { get_component<Rigidbody>()->AddTorque(vec3(0, torque, 0)); }
};

class FixedJointTest : public test::SceneFixture {
protected:
    // A 1 kg block in the air welded to the world.
    FixedJoint* hung(float break_force, float break_torque, bool gravity = true) {
        block = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "Block");
        block->get_component<Rigidbody>()->set_use_gravity(gravity);
        log = block->add_component<test::PhysicsLog>();
        auto* j = block->add_component<FixedJoint>();
        j->set_break_force(break_force);
        j->set_break_torque(break_torque);
        return j;
    }
    Object* block = nullptr;
    test::PhysicsLog* log = nullptr;
};

TEST_F(FixedJointTest, BreaksWhenItsBodysWeightExceedsTheBreakForce) {
    struct Case {
        float break_force;
        bool breaks;
    };
    for (const Case c : {Case{5, true}, Case{8, true}, Case{12, false}, Case{1e9f, false}}) {
        SCOPED_TRACE(c.break_force);
        new_scene();
        hung(c.break_force, 1e9f);
        const int64_t broken = FixedJoint::broken_count();
        const int64_t first_step = engine().time().physics_steps() + 1;
        run_game_seconds(1);
        if (c.breaks) {
            ASSERT_EQ(log->count("break"), 1);
            EXPECT_EQ(log->first("break")->break_force, c.break_force);
            EXPECT_EQ(log->first("break")->step, first_step);
            EXPECT_EQ(block->get_component<FixedJoint>(), nullptr);
            EXPECT_EQ(FixedJoint::broken_count(), broken + 1);
            EXPECT_LT(block->transform().position().y, 0);
        } else {
            EXPECT_EQ(log->count("break"), 0);
            EXPECT_NE(block->get_component<FixedJoint>(), nullptr);
            EXPECT_NEAR(block->transform().position().y, 3, 0.005f);
        }
    }
}

TEST_F(FixedJointTest, BreaksOnTorqueAboveTheLimitOnly) {
    for (float limit : {3.f, 10.f}) {
        SCOPED_TRACE(limit);
        new_scene();
        FixedJoint* j = hung(1e9f, limit, false);
        block->add_component<Twister>()->torque = 5;
        run_game_seconds(0.5);
        if (limit < 5) {
            EXPECT_EQ(log->count("break"), 1);
        } else {
            EXPECT_EQ(log->count("break"), 0);
            EXPECT_NEAR(glm::length(j->current_torque()), 5, 0.5f);
            EXPECT_NEAR(glm::length(j->current_force()), 0, 0.5f);
        }
    }
}

TEST_F(FixedJointTest, WeldsTwoBodiesInTheirRelativePose) {
    test::make_ground(scene());
    Object* top = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "Top");
    Object* side = test::make_box(scene(), vec3(1, 3, 0), vec3(1), 1, "Side");
    auto* j = top->add_component<FixedJoint>();
    j->set_connected_body(side->get_component<Rigidbody>());
    top->transform().set_rotation(eng::euler(0, 0, 0));
    // Tipped over as it falls, the pair must keep its shape.
    top->get_component<Rigidbody>()->set_angular_velocity(vec3(0, 0, 3));
    run_game_seconds(3);
    EXPECT_NEAR(glm::distance(top->transform().position(), side->transform().position()), 1, 0.01f);
    EXPECT_NEAR(std::abs(glm::dot(top->transform().rotation(), side->transform().rotation())), 1, 1e-3);
    EXPECT_LT(top->transform().position().y, 1.5f);
}

TEST_F(FixedJointTest, WeldGoesWithTheBodyItHeld) {
    Object* a = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "A");
    Object* b = test::make_box(scene(), vec3(1, 3, 0), vec3(1), 1, "B");
    b->get_component<Rigidbody>()->set_is_kinematic(true);
    auto* j = a->add_component<FixedJoint>();
    j->set_connected_body(b->get_component<Rigidbody>());
    run_game_seconds(0.5);
    EXPECT_NEAR(a->transform().position().y, 3, 0.01f);
    scene().destroy(b);
    run_game_seconds(1);
    EXPECT_EQ(a->get_component<FixedJoint>(), nullptr);
    EXPECT_LT(a->transform().position().y, 0);
}

}  // namespace
