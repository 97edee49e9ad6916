// Rigid bodies on a real Bullet world through the scene loop: forces, explosions, kinematic
// bodies, sleeping, non-finite values.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/app/dump.h"
#include "engine/core/engine.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::ForceMode;
using eng::Rigidbody;
using eng::vec3;

// Velocities are checked against force times step length, so the boxes float: gravity would add
// its own share on every step.
class RigidbodyTest : public test::SceneFixture {
protected:
    // A box floating without gravity at `position`.
    Rigidbody* floating(const vec3& position = vec3(0), float mass = 1) {
        // The mass must be above 0, since a box made with mass 0 is static and has no body to
        // return.
        Rigidbody* r = test::make_box(scene(), position, vec3(1), mass)->get_component<Rigidbody>();
        r->set_use_gravity(false);
        return r;
    }
    float dt() { return engine().time().fixed_step(); }
};

TEST_F(RigidbodyTest, ForcesAddedInSeveralFramesBeforeOneStepAddUp) {
    Rigidbody* r = floating();
    run_physics_steps(1);
    // Frames much shorter than the step: three frames pass without a step.
    frame_time = dt() / 20;
    const int64_t steps = engine().time().physics_steps();
    for (int i = 0; i < 3; ++i) {
        r->AddForce(vec3(2, 0, 0));
        run_frames(1);
    }
    // Forces spent in separate steps would sum to the same velocity, so only this unchanged step
    // count shows that they were gathered for one step. The three frames together last 3/20 of a
    // step.
    ASSERT_EQ(engine().time().physics_steps(), steps);
    run_physics_steps(1);
    // On 1 kg, three pushes of 2 N over one step of 0.02 s give 6 * 0.02 = 0.12 m/s.
    EXPECT_NEAR(r->velocity().x, 3 * 2 * dt(), 1e-5);
    // Cleared after the step: the velocity stays.
    run_physics_steps(3);
    // Were the summed force kept, three more steps would bring the velocity to four times this
    // value.
    EXPECT_NEAR(r->velocity().x, 3 * 2 * dt(), 1e-5);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsNamed) {
    struct Case {
        ForceMode mode;
        // Impulse and VelocityChange show in velocity() right after the call; Force and
        // Acceleration wait for the step.
        bool at_once;        // velocity changes before the step
        float expected_dv;   // for 10 units on a 2 kg body, after one step
    };
    const float step = dt();
    // With a step of 0.02 s the four rows come to 0.1, 0.2, 5 and 10 m/s. The 2 kg mass matters:
    // on 1 kg, Force could not be told from Acceleration, nor Impulse from VelocityChange.
    const Case cases[] = {
        {ForceMode::Force, false, 10.f / 2 * step},
        {ForceMode::Acceleration, false, 10.f * step},
        {ForceMode::Impulse, true, 10.f / 2},
        {ForceMode::VelocityChange, true, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        new_scene();
        Rigidbody* r = floating(vec3(0), 2);
        run_physics_steps(1);
        r->AddForce(vec3(0, 0, 10), c.mode);
        EXPECT_NEAR(r->velocity().z, c.at_once ? c.expected_dv : 0, 1e-5);
        run_physics_steps(1);
        // The same value is expected for the immediate modes too, so the step must not apply them
        // a second time.
        EXPECT_NEAR(r->velocity().z, c.expected_dv, 1e-5);
    }
}

// The force is scaled by 1 - distance / radius and points from the centre to the body, which
// floats at the origin.
TEST_F(RigidbodyTest, ExplosionForceFadesWithDistanceAndPullsWhenNegative) {
    struct Case {
        float force;
        vec3 centre;
        float radius;
        vec3 expected_force;
    };
    // The row beyond the radius guards the cut-off: at distance 5 of 4 the bare formula gives 1 -
    // 5/4 = -1/4, which would pull the body instead of leaving it alone. Radius 0 needs its own
    // path, as the formula would divide by it.
    const Case cases[] = {
        {10, {-1, 0, 0}, 4, {7.5f, 0, 0}},    // 1 - 1/4 of the force, away from the centre
        {10, {0, -2, 0}, 4, {0, 5, 0}},       // half way out
        {10, {-5, 0, 0}, 4, {0, 0, 0}},       // beyond the radius
        {10, {-4, 0, 0}, 4, {0, 0, 0}},       // on the edge
        {10, {-3, 0, 0}, 0, {10, 0, 0}},      // radius 0: full force at any distance
        {-10, {-1, 0, 0}, 4, {-7.5f, 0, 0}},  // pulls towards the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.force << " from " << c.centre.x << "," << c.centre.y << " r " << c.radius);
        new_scene();
        Rigidbody* r = floating();
        run_physics_steps(1);
        r->AddExplosionForce(c.force, c.centre, c.radius);
        run_physics_steps(1);
        const vec3 v = r->velocity();
        // The body weighs 1 kg and the force acts for one step, so the velocity is force * dt; 7.5
        // N over 0.02 s gives 0.15 m/s.
        EXPECT_NEAR(v.x, c.expected_force.x * dt(), 1e-5);
        EXPECT_NEAR(v.y, c.expected_force.y * dt(), 1e-5);
        EXPECT_NEAR(v.z, c.expected_force.z * dt(), 1e-5);
    }
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndCarriesTheMoveAsVelocity) {
    eng::Object* o = test::make_box(scene(), vec3(0, 5, 0), vec3(1), 1);
    Rigidbody* r = o->get_component<Rigidbody>();
    r->set_is_kinematic(true);
    run_physics_steps(5);
    EXPECT_NEAR(o->transform().position().y, 5, 1e-6);  // no gravity for kinematic bodies
    for (int i = 1; i <= 10; ++i) {
        o->transform().set_position(vec3(0.1f * i, 5, 0));
        run_physics_steps(1);
        EXPECT_NEAR(r->world_center_of_mass().x, 0.1f * i, 1e-5);
    }
    // The velocity comes from the last move divided by the step length: 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(r->velocity().x, 0.1f / dt(), 1e-3);

    // A dynamic box in its way is pushed along.
    eng::Object* pushed = test::make_box(scene(), vec3(2.05f, 5, 0), vec3(1), 1);
    // Without gravity it stays at height 5, in the path. Its near face is at x 1.55, 5 cm ahead of
    // the kinematic box's face at 1.5.
    pushed->get_component<Rigidbody>()->set_use_gravity(false);
    for (int i = 11; i <= 30; ++i) {
        o->transform().set_position(vec3(0.1f * i, 5, 0));
        run_physics_steps(1);
    }
    // The kinematic box ends at x 3 with its face at 3.5, so a box left at 2.05 would be deep
    // inside it.
    EXPECT_GT(pushed->transform().position().x, 3.5f);
}

// Placed up to a resting box, step after step: it has no velocity, so the box neither moves nor
// wakes, where the same moves made by its transform push the box away.
TEST_F(RigidbodyTest, ATeleportedKinematicBodyHasNoVelocityAndPushesNothing) {
    struct Case {
        const char* name;
        bool teleport;
    };
    for (const Case c : {Case{"moved by its transform", false}, Case{"teleported", true}}) {
        SCOPED_TRACE(c.name);
        new_scene();
        eng::Object* o = test::make_box(scene(), vec3(0, 5, 0), vec3(1), 1);
        Rigidbody* r = o->get_component<Rigidbody>();
        r->set_is_kinematic(true);
        // Its face 5 mm from the kinematic body's at x 0.005.
        const vec3 box_at(1.01f, 5, 0);
        Rigidbody* box = floating(box_at);
        run_physics_steps(200);
        // The box has to be asleep before the moves begin, or finding it asleep afterwards would
        // not show that nothing woke it.
        ASSERT_TRUE(box->is_sleeping());
        // Back and forth, each time up to the box's face.
        for (int i = 1; i <= 21; ++i) {
            // Odd steps go to the box's face and even ones back, so the 21st ends at 0.005, as
            // checked below. Taken as motion, 0.505 m in a step of 0.02 s would be about 25 m/s.
            const vec3 at(i % 2 ? 0.005f : -0.5f, 5, 0);
            if (c.teleport) r->teleport(at);
            else o->transform().set_position(at);
            run_physics_steps(1);
        }
        EXPECT_NEAR(o->transform().position().x, 0.005f, 1e-5);
        if (c.teleport) {
            EXPECT_NEAR(glm::length(r->velocity()), 0, 1e-5);
            EXPECT_TRUE(box->is_sleeping());
            EXPECT_LT(glm::distance(box->transform().position(), box_at), 1e-4);
        } else {
            // This is the control case: it shows that the same positions do disturb the box when
            // the move counts as velocity.
            EXPECT_GT(glm::distance(box->transform().position(), box_at), 0.01f);
        }
    }
}

TEST_F(RigidbodyTest, MovePositionMovesAKinematicBodyAtTheNextStep) {
    eng::Object* o = test::make_box(scene(), vec3(0), vec3(1), 1);
    Rigidbody* r = o->get_component<Rigidbody>();
    r->set_is_kinematic(true);
    run_physics_steps(1);
    r->MovePosition(vec3(1, 2, 3));
    r->MoveRotation(eng::euler(0, 90, 0));
    run_physics_steps(1);
    EXPECT_NEAR(glm::distance(o->transform().position(), vec3(1, 2, 3)), 0, 1e-5);
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means that
    // the two agree.
    EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), eng::euler(0, 90, 0))), 1, 1e-5);
}

TEST_F(RigidbodyTest, DynamicBodyDrivesItsTransformAndTeleportsWhenTheTransformIsSet) {
    eng::Object* o = test::make_box(scene(), vec3(0, 10, 0), vec3(1), 1);
    run_game_seconds(0.5);
    const float y = o->transform().position().y;
    // Free fall for 0.5 s covers about 1.23 m. Moving in whole steps departs from the formula by
    // roughly 0.05 m, which the tolerance covers.
    EXPECT_NEAR(y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
    o->transform().set_position(vec3(5, 20, 0));
    run_physics_steps(1);
    EXPECT_NEAR(o->transform().position().x, 5, 1e-4);
    // After half a second the box falls at about 4.9 m/s, some 0.1 m per step, so the limit leaves
    // room for a body that keeps its speed when moved.
    EXPECT_GT(o->transform().position().y, 19.8f);
}

TEST_F(RigidbodyTest, BodyThatBecomesNonFiniteLeavesTheWorldWithAMessage) {
    test::make_ground(scene());
    eng::Object* o = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1, "Poisoned");
    eng::Object* other = test::make_box(scene(), vec3(5, 0.5f, 0), vec3(1), 1);
    run_physics_steps(1);
    eng::PhysicsWorld& w = eng::PhysicsWorld::of(scene());
    // The ground has no Rigidbody and is not counted.
    ASSERT_EQ(w.body_count(), 2);
    test::LogRecorder log;
    o->get_component<Rigidbody>()->set_velocity(vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    run_physics_steps(2);
    EXPECT_TRUE(log.contains("/Poisoned")) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.contains("non-finite"));
    EXPECT_EQ(w.body_count(), 1);
    // The NaN must not reach the transform, which outlives the body's place in the world.
    EXPECT_TRUE(eng::finite(o->transform().position()));
    // The rest goes on.
    run_game_seconds(1);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, SleepAndWakeUp) {
    test::make_ground(scene());
    Rigidbody* r = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1)->get_component<Rigidbody>();
    run_physics_steps(1);
    EXPECT_FALSE(r->is_sleeping());
    run_game_seconds(3);
    EXPECT_TRUE(r->is_sleeping());
    // No step runs from here on: WakeUp, Sleep and AddForce each have to change the sleeping state
    // at once.
    r->WakeUp();
    EXPECT_FALSE(r->is_sleeping());
    r->Sleep();
    EXPECT_TRUE(r->is_sleeping());
    r->AddForce(vec3(0, 100, 0));
    EXPECT_FALSE(r->is_sleeping());
}

TEST_F(RigidbodyTest, BadSettingsAreReportedAndTheOldValueKept) {
    Rigidbody* r = floating();
    test::LogRecorder log;
    r->set_mass(-1);
    r->set_mass(std::numeric_limits<float>::infinity());
    r->set_drag(std::numeric_limits<float>::quiet_NaN());
    // 7 is cast in to stand outside the enum's valid values.
    r->set_collision_detection(static_cast<eng::CollisionDetection>(7));
    EXPECT_EQ(r->mass(), 1);
    EXPECT_EQ(r->drag(), 0);
    EXPECT_EQ(r->collision_detection(), eng::CollisionDetection::Discrete);
    // One message for each of the four refused settings. The count is taken before the infinite
    // force, so this test does not say whether that one is logged.
    EXPECT_EQ(log.lines.size(), 4u);
    r->AddForce(vec3(std::numeric_limits<float>::infinity(), 0, 0));
    run_physics_steps(1);
    EXPECT_EQ(r->velocity(), vec3(0));
}

TEST_F(RigidbodyTest, BodiesToldToIgnoreEachOtherPassThroughUntilTheTimeRunsOut) {
    struct Case {
        bool mover_asks;  // which side asked does not matter
        eng::CollisionDetection detection;
    };
    for (const Case& c : {Case{true, eng::CollisionDetection::Discrete}, Case{false, eng::CollisionDetection::Discrete},
                          Case{true, eng::CollisionDetection::ContinuousSpeculative},
                          Case{false, eng::CollisionDetection::ContinuousSpeculative}}) {
        new_scene();
        Rigidbody* still = floating(vec3(0));
        Rigidbody* mover = floating(vec3(-2, 0, 0));
        mover->set_collision_detection(c.detection);
        auto* log = still->object()->add_component<test::PhysicsLog>();
        mover->set_velocity(vec3(10, 0, 0));
        if (c.mover_asks) mover->ignore_collisions_with(*still, 0.5f);
        else still->ignore_collisions_with(*mover, 0.5f);
        // At 10 m/s the mover goes from x -2 to 2 in 0.4 s, inside the 0.5 s allowed. Had the two
        // met, it would have been at x -1, after 0.1 s.
        run_game_seconds(0.4);
        EXPECT_EQ(log->entries.size(), 0u);
        EXPECT_NEAR(still->object()->transform().position().x, 0, 1e-4);
        EXPECT_GT(mover->object()->transform().position().x, 1.5f);
        // Once the time ran out they meet again.
        run_game_seconds(0.2);
        // 0.6 s have passed and the mover is near x 4. Coming back it reaches the other box at x 1
        // after about 0.3 s, which leaves 0.1 s to push it towards negative x.
        mover->set_velocity(vec3(-10, 0, 0));
        run_game_seconds(0.4);
        EXPECT_GE(log->count("enter"), 1);
        EXPECT_LT(still->object()->transform().position().x, -0.1f);
    }
}

TEST_F(RigidbodyTest, FineDebrisPassesThroughFineDebrisOnly) {
    struct Case {
        bool still_fine, mover_fine;
        // Marking after a step checks that the flag also takes effect on a body the world already
        // holds.
        bool marked_in_world;  // the mover is marked after it joined the world
        bool meet;
    };
    for (const Case& c : {Case{true, true, false, false}, Case{true, true, true, false}, Case{true, false, false, true},
                          Case{false, true, false, true}, Case{false, false, false, true}}) {
        new_scene();
        Rigidbody* still = floating(vec3(0));
        Rigidbody* mover = floating(vec3(-2, 0, 0));
        still->set_fine_debris(c.still_fine);
        if (!c.marked_in_world) mover->set_fine_debris(c.mover_fine);
        run_physics_steps(1);
        if (c.marked_in_world) mover->set_fine_debris(c.mover_fine);
        auto* log = still->object()->add_component<test::PhysicsLog>();
        mover->set_velocity(vec3(10, 0, 0));
        run_game_seconds(0.4);
        EXPECT_EQ(log->count("enter") > 0, c.meet) << c.still_fine << c.mover_fine << c.marked_in_world;
        // Unhindered, the mover ends near x 2; a hit on a box of equal mass keeps it short of 1.5.
        EXPECT_EQ(mover->object()->transform().position().x > 1.5f, !c.meet);
    }
}

TEST_F(RigidbodyTest, FineDebrisLandsOnTheGround) {
    eng::Object* ground = scene().create_object("Ground");
    ground->transform().set_position(vec3(0, -0.5f, 0));
    // A collider without a Rigidbody is static and not fine debris. Centred at -0.5 and 1 m thick,
    // its top is at y 0, so the 0.3 m piece rests with its centre at 0.15.
    ground->add_component<eng::BoxCollider>()->set_size(vec3(10, 1, 10));
    Rigidbody* piece = test::make_box(scene(), vec3(0, 1, 0), vec3(0.3f), 0.3f)->get_component<Rigidbody>();
    piece->set_fine_debris(true);
    run_game_seconds(1.5);
    EXPECT_NEAR(piece->object()->transform().position().y, 0.15f, 0.02f);
}

TEST_F(RigidbodyTest, LiveCountFollowsCreationAndRemoval) {
    // The expected counts are relative to this one, so bodies alive before the test do not upset
    // them.
    const int before = Rigidbody::live_count();
    eng::Object* a = test::make_box(scene(), vec3(0), vec3(1), 1);
    test::make_box(scene(), vec3(3, 0, 0), vec3(1), 1);
    EXPECT_EQ(Rigidbody::live_count(), before + 2);
    const auto dump = eng::dump_scene(engine());
    EXPECT_EQ(dump["counts"]["rigidbodies"], before + 2);
    EXPECT_EQ(dump["jointsBroken"], eng::FixedJoint::broken_count());
    scene().destroy(a);
    EXPECT_EQ(Rigidbody::live_count(), before + 2);  // until the end of the frame
    run_frames(1);
    EXPECT_EQ(Rigidbody::live_count(), before + 1);
    // Replacing the scene must also release the second box's body, which was never destroyed by
    // hand.
    new_scene();
    EXPECT_EQ(Rigidbody::live_count(), before);
}

}  // namespace
