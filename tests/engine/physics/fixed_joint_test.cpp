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

// Each block of a touching pair welds the other: the two joints are solved as one weld and share
// its load, each breaking on its own limit. A block of 1 kg hangs under a kinematic one, so the
// pair holds 9.8 N: 4.9 N each while both hold, all of it on the one left.
TEST_F(FixedJointTest, TwoJointsOfAPairShareOneWeldAndEachBreaksOnItsShare) {
    struct Case {
        float below, above;  // break forces of the hanging block's joint and the upper block's
        bool below_breaks, above_breaks;
    };
    const Case cases[] = {
        {7, 7, false, false},  // 4.9 N each
        {3, 14, true, false},  // the weak one goes; the strong one holds it all
        {14, 3, false, true},
        {3, 7, true, true},    // once alone, 7 N is not enough: it goes one step later
        {1e9f, 1e9f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.below << " / " << c.above);
        new_scene();
        Object* top = test::make_box(scene(), vec3(0, 4, 0), vec3(1), 1, "Top");
        top->get_component<Rigidbody>()->set_is_kinematic(true);
        block = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "Block");
        log = block->add_component<test::PhysicsLog>();
        auto* top_log = top->add_component<test::PhysicsLog>();
        auto* below = block->add_component<FixedJoint>();
        below->set_connected_body(top->get_component<Rigidbody>());
        below->set_break_force(c.below);
        below->set_break_torque(1e9f);
        auto* above = top->add_component<FixedJoint>();
        above->set_connected_body(block->get_component<Rigidbody>());
        above->set_break_force(c.above);
        above->set_break_torque(1e9f);
        eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
        const int64_t first_step = engine().time().physics_steps() + 1;
        run_physics_steps(1);
        EXPECT_EQ(world.joint_count(), 2 - int(c.below_breaks) - int(c.above_breaks && !c.below_breaks));
        EXPECT_EQ(world.weld_count(), 1);
        run_game_seconds(1);

        EXPECT_EQ(log->count("break"), int(c.below_breaks));
        EXPECT_EQ(top_log->count("break"), int(c.above_breaks));
        if (c.below_breaks && c.above_breaks) {
            // The weaker first, the other on the next step.
            EXPECT_EQ(log->first("break")->step, first_step);
            EXPECT_EQ(top_log->first("break")->step, first_step + 1);
            EXPECT_EQ(world.weld_count(), 0);
            EXPECT_LT(block->transform().position().y, 0);
            continue;
        }
        EXPECT_EQ(world.weld_count(), 1);
        EXPECT_NEAR(block->transform().position().y, 3, 0.01f);
        FixedJoint* left = c.below_breaks ? above : c.above_breaks ? below : nullptr;
        if (left) {
            EXPECT_EQ(world.joint_count(), 1);
            EXPECT_NEAR(glm::length(left->current_force()), 9.81f, 0.3f);
        } else {
            EXPECT_EQ(world.joint_count(), 2);
            EXPECT_NEAR(glm::length(below->current_force()), 4.9f, 0.3f);
            EXPECT_NEAR(glm::length(above->current_force()), 4.9f, 0.3f);
            // Each pushes its own body: the hanging one up, the upper one down.
            EXPECT_GT(below->current_force().y, 0);
            EXPECT_LT(above->current_force().y, 0);
            // Hanging straight down, nothing twists the pair.
            EXPECT_LT(glm::length(below->current_torque()), 0.1f);
        }
    }
}

// Welds of different pairs stay apart; joints of the same two bodies meet in one, whichever body
// each belongs to, and a joint to the world is a weld of its own.
TEST_F(FixedJointTest, OneWeldPerPairOfBodies) {
    Object* a = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "A");
    Object* b = test::make_box(scene(), vec3(1, 3, 0), vec3(1), 1, "B");
    Object* c = test::make_box(scene(), vec3(2, 3, 0), vec3(1), 1, "C");
    auto weld = [](Object* from, Object* to) {
        auto* j = from->add_component<FixedJoint>();
        if (to) j->set_connected_body(to->get_component<Rigidbody>());
        return j;
    };
    weld(a, b);
    weld(b, a);
    weld(b, c);
    FixedJoint* c_to_b = weld(c, b);
    weld(a, nullptr);
    weld(c, nullptr);
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    run_physics_steps(1);
    EXPECT_EQ(world.joint_count(), 6);
    EXPECT_EQ(world.weld_count(), 4);
    scene().destroy(c_to_b);
    run_frames(1);
    EXPECT_EQ(world.joint_count(), 5);
    EXPECT_EQ(world.weld_count(), 4);
    scene().destroy(b);
    run_frames(1);
    EXPECT_EQ(world.joint_count(), 2);
    EXPECT_EQ(world.weld_count(), 2);
    // What is left still holds: A and C hang on their own welds to the world.
    run_game_seconds(1);
    EXPECT_NEAR(a->transform().position().y, 3, 0.01f);
    EXPECT_NEAR(c->transform().position().y, 3, 0.01f);
}

}  // namespace
