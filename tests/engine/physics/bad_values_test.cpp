// Values from files, the UI or players may be anything: a bad one given to a physics setter is
// reported by name and the old value stays, so one typo never puts NaN into the world.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/dump.h"
#include "engine/core/object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::Object;
using eng::vec3;

// Unequal to everything, itself included, so a NaN that got past a setter also fails the == in
// that case's kept check.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Adds nothing of its own to the fixture. It groups the tests and gives them a scene to fill and
// physics steps to run.
class BadValuesTest : public test::SceneFixture {};

TEST_F(BadValuesTest, SetterReportsTheValueByNameAndKeepsTheOldOne) {
    struct Case {
        const char* message;                 // what the log line says
        std::function<void(Object&)> apply;  // the bad call
        std::function<bool(Object&)> kept;   // the old value is still there
    };
    // The cases below hold references to these four lookups, so they have to be declared first and
    // outlive the cases.
    auto box = [](Object& o) { return o.get_component<eng::BoxCollider>(); };
    auto ball = [](Object& o) { return o.get_component<eng::SphereCollider>(); };
    auto capsule = [](Object& o) { return o.get_component<eng::CapsuleCollider>(); };
    auto body = [](Object& o) { return o.get_component<eng::Rigidbody>(); };
    // The old values in the kept checks are mostly the components' defaults, such as a size of 1,
    // a radius of 0.5 and a height of 2; the body's position is set in the loop. Each message is
    // compared as a whole line, so the "/Thing: " prefix is part of it where it appears.
    const Case cases[] = {
        {"BoxCollider center must be finite, ignored", [&](Object& o) { box(o)->set_center(vec3(kNan, 0, 0)); },
         [&](Object& o) { return box(o)->center() == vec3(0); }},
        {"BoxCollider size must be finite and not negative, ignored",
         [&](Object& o) { box(o)->set_size(vec3(1, -1, 1)); }, [&](Object& o) { return box(o)->size() == vec3(1); }},
        {"BoxCollider size must be finite and not negative, ignored",
         [&](Object& o) { box(o)->set_size(vec3(1, kInf, 1)); }, [&](Object& o) { return box(o)->size() == vec3(1); }},
        {"SphereCollider center must be finite, ignored", [&](Object& o) { ball(o)->set_center(vec3(0, kInf, 0)); },
         [&](Object& o) { return ball(o)->center() == vec3(0); }},
        {"SphereCollider radius must be finite and not negative, ignored", [&](Object& o) { ball(o)->set_radius(kNan); },
         [&](Object& o) { return ball(o)->radius() == 0.5f; }},
        {"SphereCollider radius must be finite and not negative, ignored", [&](Object& o) { ball(o)->set_radius(-2); },
         [&](Object& o) { return ball(o)->radius() == 0.5f; }},
        {"CapsuleCollider center must be finite, ignored",
         [&](Object& o) { capsule(o)->set_center(vec3(0, 0, kNan)); },
         [&](Object& o) { return capsule(o)->center() == vec3(0); }},
        {"CapsuleCollider radius must be finite and not negative, ignored",
         [&](Object& o) { capsule(o)->set_radius(-1); }, [&](Object& o) { return capsule(o)->radius() == 0.5f; }},
        {"CapsuleCollider height must be finite and not negative, ignored",
         [&](Object& o) { capsule(o)->set_height(kInf); }, [&](Object& o) { return capsule(o)->height() == 2; }},
        {"CapsuleCollider direction must be 0, 1 or 2, ignored", [&](Object& o) { capsule(o)->set_direction(3); },
         [&](Object& o) { return capsule(o)->direction() == 1; }},
        {"Rigidbody collisionDetection must be 0 (discrete) or 1 (continuous speculative), ignored",
         [&](Object& o) { body(o)->set_collision_detection(static_cast<eng::CollisionDetection>(5)); },
         [&](Object& o) { return body(o)->collision_detection() == eng::CollisionDetection::Discrete; }},
        {"/Thing: AddForce with a non-finite value, ignored", [&](Object& o) { body(o)->AddForce(vec3(kNan)); },
         [&](Object& o) { return body(o)->velocity() == vec3(0); }},
        {"/Thing: AddTorque with a non-finite value, ignored", [&](Object& o) { body(o)->AddTorque(vec3(0, kInf, 0)); },
         [&](Object& o) { return body(o)->angular_velocity() == vec3(0); }},
        {"AddExplosionForce with a non-finite value, ignored",
         [&](Object& o) { body(o)->AddExplosionForce(100, vec3(kNan), 10); },
         [&](Object& o) { return body(o)->velocity() == vec3(0); }},
        {"MovePosition with a non-finite value, ignored", [&](Object& o) { body(o)->MovePosition(vec3(kInf)); },
         [&](Object& o) { return o.transform().position() == vec3(0, 5, 0); }},
        {"MoveRotation with a non-finite value, ignored",
         [&](Object& o) { body(o)->MoveRotation(eng::quat(kNan, 0, 0, 0)); },
         [&](Object& o) { return o.transform().rotation() == eng::quat(1, 0, 0, 0); }},
        {"/Thing: time to ignore collisions nan is not a finite number of seconds, ignored",
         [&](Object& o) { body(o)->ignore_collisions_with(*body(o), kNan); },
         [&](Object& o) { return !eng::Rigidbody::collisions_ignored(*body(o), *body(o)); }},
        {"gravity must be finite, ignored",
         [&](Object&) { eng::PhysicsWorld::of(scene()).set_gravity(vec3(0, kNan, 0)); },
         [&](Object&) { return eng::PhysicsWorld::of(scene()).gravity() == vec3(0, -9.81f, 0); }},
    };
    for (const Case& c : cases) {
        new_scene();
        Object* o = scene().create_object("Thing");
        // Away from the origin, so the MovePosition case can tell a position that was kept from
        // one reset to zero.
        o->transform().set_position(vec3(0, 5, 0));
        o->add_component<eng::BoxCollider>();
        o->add_component<eng::SphereCollider>();
        o->add_component<eng::CapsuleCollider>();
        // With gravity on, the body would gain speed in each step, and the cases that expect a
        // velocity of exactly zero or an unchanged position would fail.
        o->add_component<eng::Rigidbody>()->set_use_gravity(false);
        // Lets the body enter the world before the bad call, and keeps anything logged during the
        // setup out of the recorder.
        run_physics_steps(1);
        test::LogRecorder log;
        c.apply(*o);
        // Forces and moves take effect in a step, so a bad value that was stored and not refused
        // would show up only after this one.
        run_physics_steps(1);
        // Compares the full list, so a second report, any other line or a changed wording fails as
        // well as silence.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message});
        EXPECT_TRUE(c.kept(*o)) << c.message;
    }
}

// Bullet's broadphase rebuild corrupts the heap or recurses without end on an infinite
// bound, so no path may put a body there: 3.5e38 and -1e39 are finite doubles, infinite floats.
TEST_F(BadValuesTest, NoPathPlacesABodyAtAnInfiniteCoordinate) {
    const float past_max = static_cast<float>(3.5e38);
    const float past_min = static_cast<float>(-1e39);
    test::make_ground(scene());
    Object* stack = scene().create_object("Stack");
    // Boxes 1 high with centres at 0.5, 1.5 and so on up to 23.5, each resting on the one below.
    for (int i = 0; i < 24; ++i) {
        Object* b = test::make_box(scene(), vec3(0, 0.5f + static_cast<float>(i), 0), vec3(1), 1);
        // The parent has no body of its own. Moving or copying it places 24 bodies at once through
        // their parent, without a call on any of them.
        b->transform().set_parent(&stack->transform());
    }
    Object* single = test::make_box(scene(), vec3(5, 0.5f, 0), vec3(1), 1, "Single");
    // Puts all the bodies into the physics world before the first case moves them.
    run_physics_steps(2);
    struct Case {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"a body's position", [&] { single->transform().set_position(vec3(0, past_max, 0)); }},
        {"a body's pose", [&] { single->transform().set_pose(vec3(0, 0, past_min), eng::quat(1, 0, 0, 0)); }},
        {"a body's local position", [&] { single->transform().set_local_position(vec3(past_min, 0, 0)); }},
        {"a stack moved", [&] { stack->transform().set_position(vec3(0, past_max, 0)); }},
        {"a stack copied there", [&] { scene().instantiate(*stack, vec3(0, past_max, 0), eng::quat(1, 0, 0, 0)); }},
        {"a stack copied below", [&] { scene().instantiate(*stack, vec3(0, 0, past_min), eng::quat(1, 0, 0, 0)); }},
    };
    // The cases share one scene and run in order, so each must leave the bodies at finite places
    // for the next to start from.
    for (const Case& c : cases) {
        // New for each case, so a message from an earlier case cannot satisfy a later one.
        test::LogRecorder log;
        c.place();
        // The steps give Bullet the chance to work with the new poses, so a bad one that was
        // stored would do its harm here and not after the test.
        run_physics_steps(3);
        EXPECT_TRUE(log.contains("not a finite pose")) << c.name;
        // Held by name: a range-for over a part of a temporary reads freed memory.
        const auto dump = eng::dump_scene(engine());
        // Looks at every object in the dump and not only at the one moved, as a bad parent pose
        // would spread to its children and copies. The type is checked first because get<double>()
        // throws on a value that is not a number.
        for (const auto& o : dump["objects"])
            for (const auto& v : o["position"])
                ASSERT_TRUE(v.is_number() && std::isfinite(v.get<double>())) << c.name << ": " << o.dump();
    }
}

// Finite but huge coordinates overflow inside Bullet's broadphase just the same, so whatever
// would take a body or a collider past the world's limit keeps it out, with a message naming it.
TEST_F(BadValuesTest, NothingEntersThePhysicsWorldBeyondItsLimit) {
    // Below the float maximum of about 3.4e38, so a plain finite check accepts it, but doubling or
    // squaring it overflows to infinity.
    const float huge = 3e38f;
    struct Case {
        const char* name;
        std::function<Object*()> place;  // makes or moves the object named Far
    } cases[] = {
        {"a body made there", [&] { return test::make_box(scene(), vec3(0, huge, 0), vec3(1), 1, "Far"); }},
        {"a body moved there",
         [&] {
             Object* o = test::make_box(scene(), vec3(5, 0.5f, 0), vec3(1), 1, "Far");
             // This step brings the body into the world at a valid place, so the case covers a
             // body that is already inside and not one being added.
             run_physics_steps(1);
             o->transform().set_position(vec3(huge, 0, 0));
             return o;
         }},
        {"a kinematic body driven there",
         [&] {
             Object* o = test::make_box(scene(), vec3(5, 0.5f, 0), vec3(1), 1, "Far");
             // Set before the step, so the body is already kinematic when MovePosition drives it.
             // The target is finite and gets past the check for non-finite values, which leaves
             // the limit to stop it.
             o->get_component<eng::Rigidbody>()->set_is_kinematic(true);
             run_physics_steps(1);
             o->get_component<eng::Rigidbody>()->MovePosition(vec3(0, 0, -huge));
             return o;
         }},
        {"a body flying past it",
         [&] {
             // The only case where no call names a bad position. The body starts within the limit
             // and its own speed carries it across during the steps, so the check has to look at
             // results of the simulation too.
             Object* o = test::make_box(scene(), vec3(999990, 0, 0), vec3(1), 1, "Far");
             // Without gravity it flies straight along x, and the crossing depends on its speed
             // alone.
             o->get_component<eng::Rigidbody>()->set_use_gravity(false);
             o->get_component<eng::Rigidbody>()->set_velocity(vec3(1000, 0, 0));
             return o;
         }},
        {"a static collider made there",
         [&] {
             Object* o = scene().create_object("Far");
             o->transform().set_position(vec3(0, 0, huge));
             // Added after the move and without a Rigidbody, so the collider is far out from the
             // start and must be refused although nothing will ever move it.
             o->add_component<eng::BoxCollider>();
             return o;
         }},
    };
    for (const Case& c : cases) {
        new_scene();
        test::make_ground(scene());
        // A bystander resting on the ground. It shows that keeping Far out does not disturb the
        // other bodies.
        Object* near = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1, "Near");
        // Made before place(), since a case may report Far while it is being made or moved and not
        // only in the steps.
        test::LogRecorder log;
        c.place();
        run_physics_steps(3);
        EXPECT_TRUE(log.contains("/Far: its position")) << c.name;
        EXPECT_TRUE(log.contains("beyond the physics world's limit")) << c.name;
        // Near is the one body left. Far was never let in or was taken out again, and the ground
        // does not count as a body.
        EXPECT_EQ(eng::PhysicsWorld::of(scene()).body_count(), 1) << c.name;
        // The rest of the world goes on.
        EXPECT_NEAR(near->transform().position().y, 0.5f, 0.05f) << c.name;
    }
}

// Each pair of bodies made inside one another keeps contacts for as long as they overlap, so
// bodies piled into one spot are refused past a bound, while rows and stacks all enter.
TEST_F(BadValuesTest, BodiesMadeInsideManyOthersAreKeptOut) {
    const struct {
        const char* name;
        vec3 step;       // between one box and the next
        int at_most;     // bodies the world may hold
        bool refused;    // a message says some were kept out
    } cases[] = {
        {"300 boxes in one spot", vec3(0), 64, true},
        {"300 boxes each 1 mm from the last", vec3(0.001f, 0, 0), 64, true},
        {"a stack of 300 boxes", vec3(0, 1, 0), 300, false},
        {"300 boxes each half inside the last", vec3(0.5f, 0, 0), 300, false},
    };
    // At 1 mm apart, all 300 boxes fit within 0.3 units, so each overlaps all the others and the
    // bound applies as it does for a single spot. At 0.5 apart, a box overlaps only its neighbour
    // on each side, and in the stack it merely touches them, so those bodies must all get in.
    for (const auto& c : cases) {
        new_scene();
        test::LogRecorder log;
        // Gravity is off for each box, so the rows and piles do not fall during the steps. The
        // boxes share one name, which is why the message can be looked for under "/Box".
        for (int i = 0; i < 300; ++i)
            test::make_box(scene(), vec3(0, 0.5f, 0) + c.step * static_cast<float>(i), vec3(1), 1, "Box")
                ->get_component<eng::Rigidbody>()
                ->set_use_gravity(false);
        run_physics_steps(2);
        const int bodies = eng::PhysicsWorld::of(scene()).body_count();
        EXPECT_LE(bodies, c.at_most) << c.name;
        // The lower bound keeps the rule from being too strict: about 64 bodies must still enter a
        // crowded spot. For the rows and stacks both bounds are 300, so not one may be missing.
        EXPECT_GE(bodies, c.refused ? 60 : 300) << c.name;
        // Checked both ways: a crowded spot must say that boxes were kept out, and a harmless row
        // or stack must not.
        EXPECT_EQ(log.contains("/Box: made inside 64 or more other moving bodies"), c.refused) << c.name;
    }
}

}  // namespace
