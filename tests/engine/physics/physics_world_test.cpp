// Contact and trigger messages, first-step contacts of blocks placed face to face, and a welded
// stack that must stand, on a real Bullet world through the scene loop.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/mesh.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::Object;
using eng::Rigidbody;
using eng::vec3;
using test::PhysicsLog;

class PhysicsWorldTest : public test::SceneFixture {};

TEST_F(PhysicsWorldTest, BallDroppedOnABoxReportsItsFallingSpeedAsRelativeVelocity) {
    Object* ground = test::make_ground(scene());
    Object* ball = test::make_sphere(scene(), vec3(0, 5.5f, 0), 0.5f, 1);
    auto* ball_log = ball->add_component<PhysicsLog>();
    auto* ground_log = ground->add_component<PhysicsLog>();
    run_game_seconds(2);
    const PhysicsLog::Entry* hit = ball_log->first("enter");
    ASSERT_NE(hit, nullptr);
    // Fallen 5 m at impact.
    const float speed = std::sqrt(2 * 9.81f * 5);
    const vec3 rv = hit->collision.relativeVelocity;
    EXPECT_NEAR(glm::length(rv), speed, 0.25f);
    EXPECT_GT(rv.y, 0);  // the ground, seen from the ball, comes up at it
    EXPECT_EQ(hit->collision.gameObject, ground);
    EXPECT_EQ(hit->collision.rigidbody, nullptr);
    ASSERT_FALSE(hit->collision.contacts.empty());
    EXPECT_NEAR(hit->collision.contacts[0].normal.y, 1, 1e-3);
    EXPECT_NEAR(hit->collision.contacts[0].point.y, 0, 0.05f);

    const PhysicsLog::Entry* seen = ground_log->first("enter");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->step, hit->step);
    EXPECT_NEAR(seen->collision.relativeVelocity.y, -rv.y, 1e-4);
    EXPECT_EQ(seen->collision.rigidbody, ball->get_component<Rigidbody>());
    EXPECT_NEAR(seen->collision.contacts[0].normal.y, -1, 1e-3);
    // Resting: stays until it sleeps, no exit.
    EXPECT_GT(ball_log->count("stay"), 0);
    EXPECT_EQ(ball_log->count("exit"), 0);
    EXPECT_EQ(ball_log->count("enter"), 1);
}

TEST_F(PhysicsWorldTest, BlocksFaceToFaceTouchAtTheFirstStep) {
    for (float gap : {0.f, 0.001f, 0.003f}) {
        SCOPED_TRACE(gap);
        new_scene();
        test::make_ground(scene());
        // A block standing on the ground with the gap below, and a neighbour beside it.
        Object* a = test::make_box(scene(), vec3(0, 0.5f + gap, 0), vec3(1), 1, "A");
        Object* b = test::make_box(scene(), vec3(1 + gap, 0.5f + gap, 0), vec3(1), 1, "B");
        auto* log_a = a->add_component<PhysicsLog>();
        auto* log_b = b->add_component<PhysicsLog>();
        const int64_t first = engine().time().physics_steps() + 1;
        run_physics_steps(1);
        ASSERT_EQ(log_a->count("enter"), 2);  // the ground and B
        EXPECT_EQ(log_b->count("enter"), 2);
        EXPECT_EQ(log_a->first("enter")->step, first);
    }
}

// Blocks that share only an edge or a corner across a gap do not touch (a wall's diagonal
// neighbours carry nothing and must not weld); pressed into each other they do.
TEST_F(PhysicsWorldTest, BoxesMeetingAlongAnEdgeTouchOnlyWhenPressed) {
    struct Case {
        const char* name;
        vec3 offset;  // of B from A, both unit cubes
        bool touch;
    };
    const float gap = 0.002f;
    const Case cases[] = {
        {"face across a gap", vec3(1 + gap, 0, 0), true},
        {"edge across a gap", vec3(1 + gap, 1 + gap, 0), false},
        {"edge exactly", vec3(1, 1, 0), false},
        {"corner across a gap", vec3(1 + gap, 1 + gap, 1 + gap), false},
        {"edge pressed 5 mm in", vec3(0.995f, 0.995f, 0), true},
        {"half a face", vec3(1 + gap, 0.5f, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_scene();
        Object* a = test::make_box(scene(), vec3(0, 5, 0), vec3(1), 1, "A");
        Object* b = test::make_box(scene(), vec3(0, 5, 0) + c.offset, vec3(1), 1, "B");
        for (Object* o : {a, b}) o->get_component<Rigidbody>()->set_use_gravity(false);
        auto* log = a->add_component<PhysicsLog>();
        run_physics_steps(1);
        EXPECT_EQ(log->count("enter"), c.touch ? 1 : 0);
    }
}

// A component that handles only Exit still hears it, though nobody wants the pair's Stay.
class CountExits final : public eng::Component {
public:
    int exits = 0;
    void OnCollisionExit(const eng::Collision&) override { ++exits; }
};

TEST_F(PhysicsWorldTest, ContactEndsWithExitWhenTheBodiesPart) {
    test::make_ground(scene());
    Object* box = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1);
    auto* log = box->add_component<PhysicsLog>();
    run_physics_steps(2);
    ASSERT_EQ(log->count("enter"), 1);
    box->get_component<Rigidbody>()->set_velocity(vec3(0, 8, 0));
    run_game_seconds(0.3);
    EXPECT_EQ(log->count("exit"), 1);
    EXPECT_EQ(log->first("exit")->collision.contacts.size(), 0u);
}

TEST_F(PhysicsWorldTest, ExitReachesAComponentThatHandlesNothingElse) {
    test::make_ground(scene());
    Object* box = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1);
    auto* exits = box->add_component<CountExits>();
    run_physics_steps(2);
    box->get_component<Rigidbody>()->set_velocity(vec3(0, 8, 0));
    run_game_seconds(0.3);
    EXPECT_EQ(exits->exits, 1);
}

TEST_F(PhysicsWorldTest, ChildColliderMessagesGoToItsObjectAndToTheBodysObject) {
    test::make_ground(scene());
    Object* parent = scene().create_object("Parent");
    parent->transform().set_position(vec3(0, 0.5f, 0));
    parent->add_component<Rigidbody>();
    Object* child = scene().create_object("Child", &parent->transform());
    child->add_component<eng::BoxCollider>();
    auto* parent_log = parent->add_component<PhysicsLog>();
    auto* child_log = child->add_component<PhysicsLog>();
    child_log->set_enabled(false);  // disabled components still hear of contacts
    run_physics_steps(1);
    EXPECT_EQ(parent_log->count("enter"), 1);
    EXPECT_EQ(child_log->count("enter"), 1);
}

// Removes the object it hits in its first contact, as game code does.
class RemoveOnHit final : public eng::Component {
public:
    void OnCollisionEnter(const eng::Collision& c) override {
        c.gameObject->set_active(false);
        scene().destroy(c.gameObject);
    }
};

// Counts contacts that reach its object after it was made inactive, into a number that
// outlives the component.
class CountEnters final : public eng::Component {
public:
    int* enters = nullptr;
    void OnCollisionEnter(const eng::Collision&) override {
        if (!object()->active_in_hierarchy()) ++*enters;
    }
};

TEST_F(PhysicsWorldTest, ObjectDisabledByAnEarlierMessageGetsNoMoreInTheSameBatch) {
    test::make_ground(scene());
    Object* a = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1, "A");
    Object* b = test::make_box(scene(), vec3(1, 0.5f, 0), vec3(1), 1, "B");
    a->add_component<RemoveOnHit>();
    int enters = 0;
    b->add_component<CountEnters>()->enters = &enters;
    run_physics_steps(1);
    run_frames(1);
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(eng::PhysicsWorld::of(scene()).body_count(), 1);
}

TEST_F(PhysicsWorldTest, TriggerReportsEnterAndExitOnBothSides) {
    Object* zone = test::make_box(scene(), vec3(0, 0, 0), vec3(2), 0, "Zone");
    zone->get_component<eng::BoxCollider>()->set_is_trigger(true);
    Object* ball = test::make_sphere(scene(), vec3(0, 3, 0), 0.25f, 1);
    Object* bystander = test::make_box(scene(), vec3(0, -0.5f, 5), vec3(1), 0);  // static: no message
    auto* zone_log = zone->add_component<PhysicsLog>();
    auto* ball_log = ball->add_component<PhysicsLog>();
    (void)bystander;
    run_game_seconds(0.75);
    ASSERT_EQ(zone_log->count("trigger enter"), 1);
    EXPECT_EQ(zone_log->first("trigger enter")->other, ball->get_component<eng::Collider>());
    EXPECT_EQ(ball_log->count("trigger enter"), 1);
    EXPECT_EQ(ball_log->first("trigger enter")->other, zone->get_component<eng::Collider>());
    EXPECT_EQ(zone_log->count("trigger exit"), 0);
    EXPECT_GT(zone_log->count("trigger stay"), 0);
    run_game_seconds(1);
    EXPECT_EQ(zone_log->count("trigger exit"), 1);
    EXPECT_EQ(ball_log->count("trigger exit"), 1);
    // Triggers never push.
    EXPECT_LT(ball->transform().position().y, -2);
    EXPECT_EQ(zone_log->count("enter"), 0);
}

// A kinematic body whose only collider is a trigger (a placement ghost) has nothing of its own
// in the world; moved by its transform, its trigger must still go with it.
TEST_F(PhysicsWorldTest, AKinematicTriggerOnlyBodyMovedByItsTransformCarriesItsTrigger) {
    Object* wall = test::make_box(scene(), vec3(10, 0.5f, 0), vec3(1), 0, "Wall");
    Object* ghost = scene().create_object("Ghost");
    ghost->add_component<Rigidbody>()->set_is_kinematic(true);
    auto* box = ghost->add_component<eng::BoxCollider>();
    box->set_is_trigger(true);
    auto* log = ghost->add_component<PhysicsLog>();
    // Moved before its first step, too.
    ghost->transform().set_position(vec3(-10, 0.6f, 0));
    run_physics_steps(2);
    EXPECT_NEAR(box->bounds().min.x, -10.5f, 1e-4);
    ASSERT_EQ(log->count("trigger enter"), 0);

    ghost->transform().set_position(vec3(10, 0.6f, 0));
    run_physics_steps(1);
    EXPECT_NEAR(box->bounds().min.x, 9.5f, 1e-4);
    ASSERT_EQ(log->count("trigger enter"), 1);
    EXPECT_EQ(log->first("trigger enter")->other, wall->get_component<eng::Collider>());

    ghost->transform().set_position(vec3(-10, 0.6f, 0));
    run_physics_steps(1);
    EXPECT_EQ(log->count("trigger exit"), 1);
}

TEST_F(PhysicsWorldTest, BodiesRestingOnSomethingRemovedWakeAndFall) {
    for (const bool support_has_body : {true, false}) {
        SCOPED_TRACE(support_has_body);
        new_scene();
        test::make_ground(scene());
        Object* support = test::make_box(scene(), vec3(0, 2.5f, 0), vec3(1), support_has_body ? 1.f : 0.f, "Support");
        if (support_has_body) support->get_component<Rigidbody>()->set_is_kinematic(true);
        Object* top = test::make_box(scene(), vec3(0, 3.5f, 0), vec3(1), 1, "Top");
        run_game_seconds(3);
        ASSERT_TRUE(top->get_component<Rigidbody>()->is_sleeping());
        scene().destroy(support);
        run_game_seconds(1);
        EXPECT_NEAR(top->transform().position().y, 0.5f, 0.02f);
    }
}

// A world with every body asleep is not stepped; whatever acts on it must still be seen.
TEST_F(PhysicsWorldTest, AWorldAsleepStillAnswersForcesMovesNewBodiesAndVelocities) {
    enum class Act { Force, Move, MoveParent, DropOnto, Velocity };
    for (const Act act : {Act::Force, Act::Move, Act::MoveParent, Act::DropOnto, Act::Velocity}) {
        SCOPED_TRACE(static_cast<int>(act));
        new_scene();
        test::make_ground(scene());
        Object* holder = scene().create_object("Holder");
        Object* box = test::make_box(scene(), vec3(0, 0.5f, 0), vec3(1), 1, "Box");
        box->transform().set_parent(&holder->transform());
        auto* body = box->get_component<Rigidbody>();
        auto* log = box->add_component<PhysicsLog>();
        run_game_seconds(3);
        ASSERT_TRUE(body->is_sleeping());
        ASSERT_EQ(eng::PhysicsWorld::of(scene()).awake_body_count(), 0);
        const int enters = log->count("enter");
        switch (act) {
        case Act::Force: body->AddForce(vec3(0, 0, 600)); break;
        case Act::Move: box->transform().set_position(vec3(0, 3, 0)); break;
        case Act::MoveParent: holder->transform().set_position(vec3(0, 2.5f, 0)); break;
        case Act::DropOnto: test::make_box(scene(), vec3(0, 2, 0), vec3(1), 1, "Falling"); break;
        case Act::Velocity: body->set_velocity(vec3(0, 0, 2)); break;
        }
        run_game_seconds(1);
        if (act == Act::DropOnto) EXPECT_GT(log->count("enter"), enters) << "the falling box lands on it";
        else if (act == Act::Move || act == Act::MoveParent)
            EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f) << "fell back";
        else EXPECT_GT(box->transform().position().z, 0.05f) << "pushed along z";
    }
}

// Welds its block to every body it touches (and to the world on the ground) in the first 0.15 s,
// as blocks of a building do.
class Welder final : public eng::Component {
public:
    void Start() override { until_ = eng::time().game() + 0.15; }
    void OnCollisionEnter(const eng::Collision& c) override {
        if (eng::time().game() > until_) return;
        auto* j = object()->add_component<eng::FixedJoint>();
        j->set_connected_body(c.rigidbody);
        const float strength = c.rigidbody ? 100.f : 500.f;
        j->set_break_force(strength);
        j->set_break_torque(strength);
    }

private:
    double until_ = 0.15;
};

// Squat and tall welded stacks stand within a centimetre, break nothing and fall asleep.
TEST_F(PhysicsWorldTest, WeldedStackOfBlocksStandsStillAndSleeps) {
    struct Stack {
        int side, height;
    };
    for (const Stack& st : {Stack{5, 5}, Stack{3, 8}}) {
        SCOPED_TRACE(st.height);
        new_scene();
        test::make_ground(scene());
        std::vector<std::pair<Object*, vec3>> blocks;
        for (int y = 0; y < st.height; ++y)
            for (int x = 0; x < st.side; ++x)
                for (int z = 0; z < st.side; ++z) {
                    const vec3 p(x - 2.f, y + 0.5f, z - 2.f);
                    Object* o = test::make_box(scene(), p, vec3(1), 1);
                    o->add_component<Welder>();
                    blocks.emplace_back(o, p);
                }
        const int64_t broken = eng::FixedJoint::broken_count();
        run_game_seconds(10);
        float drift = 0;
        int awake = 0;
        for (auto& [o, p] : blocks) {
            drift = std::max(drift, glm::distance(o->transform().position(), p));
            awake += !o->get_component<Rigidbody>()->is_sleeping();
        }
        EXPECT_LT(drift, 0.01f);
        EXPECT_EQ(eng::FixedJoint::broken_count(), broken);
        EXPECT_GT(eng::PhysicsWorld::of(scene()).joint_count(), static_cast<int>(blocks.size()));
        EXPECT_EQ(awake, 0);
    }
}

// Whatever falls below the world's floor leaves with its object; static objects and bodies above
// it stay. A floor that is not a number is refused with a message.
TEST_F(PhysicsWorldTest, BodiesBelowTheFloorAreRemoved) {
    struct Case {
        float floor;  // NaN: refused, the default stays
        float start;  // height the ball falls from
        bool removed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{-100, -95, true}, Case{-100, -80, false}, Case{-20, -10, true}, Case{nan, -95, true}}) {
        SCOPED_TRACE(c.floor);
        new_scene();
        eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
        test::LogRecorder log;
        world.set_floor(c.floor);
        EXPECT_EQ(log.lines.size(), std::isnan(c.floor) ? 1u : 0u);
        EXPECT_EQ(world.floor(), std::isnan(c.floor) ? -100 : c.floor);
        eng::Ref<Object> ball(test::make_sphere(scene(), vec3(0, c.start, 0), 0.2f, 1));
        eng::Ref<Object> wall(test::make_box(scene(), vec3(5, world.floor() - 10, 0), vec3(1), 0, "Wall"));
        run_game_seconds(1.5);
        EXPECT_EQ(!ball, c.removed);
        EXPECT_TRUE(wall);
    }
}

// Turns its box about the vertical now and then while it is awake, as a piece of debris rocking
// on an edge does.
class Rocker final : public eng::Component {
public:
    float spin = 0;
    int every = 1;  // steps
    int steps = 0;
    void FixedUpdate() override {
        auto* body = get_component<Rigidbody>();
        if (!body->is_sleeping() && steps++ % every == 0) body->set_angular_velocity(vec3(0, spin, 0));
    }
};

// A row of boxes touching each other is one island. When one of them keeps rocking a little, the
// rest still sleep, and it with them; one that visibly moves keeps them all awake.
TEST_F(PhysicsWorldTest, AnIslandSleepsThoughOneBodyRocksALittle) {
    struct Case {
        float spin;  // rad/s; the threshold is 0.15
        int every;   // steps of 0.02 s
        bool sleeps;
    };
    for (const Case& c : {Case{0.2f, 20, true}, Case{10.f, 1, false}}) {
        SCOPED_TRACE(c.spin);
        new_scene();
        test::make_ground(scene());
        std::vector<Object*> row;
        for (int i = 0; i < 12; ++i) row.push_back(test::make_box(scene(), vec3(i * 1.001f, 0.5f, 0), vec3(1), 1));
        auto* rocker = row[5]->add_component<Rocker>();
        rocker->spin = c.spin;
        rocker->every = c.every;
        run_physics_steps(25);
        bool all_asleep = false;
        for (int i = 0; i < 250 && !all_asleep; ++i) {
            run_physics_steps(1);
            all_asleep = true;
            for (Object* o : row) all_asleep = all_asleep && o->get_component<Rigidbody>()->is_sleeping();
        }
        EXPECT_EQ(all_asleep, c.sleeps);
    }
}

// A small hull is debris: it sleeps while drifting at a speed that keeps a block, or a big hull,
// awake.
TEST_F(PhysicsWorldTest, DebrisSleepsAtSpeedsThatKeepOtherBodiesAwake) {
    struct Case {
        bool hull;
        float size;
        bool sleeps;
    };
    for (const Case& c : {Case{true, 0.3f, true}, Case{false, 0.3f, false}, Case{true, 1.f, false}}) {
        SCOPED_TRACE(std::string(c.hull ? "hull " : "box ") + std::to_string(c.size));
        new_scene();
        Object* o = scene().create_object("Piece");
        o->transform().set_position(vec3(0, 10, 0));
        o->transform().set_local_scale(vec3(c.size));
        if (c.hull) {
            auto* mc = o->add_component<eng::MeshCollider>();
            mc->set_shared_mesh(eng::load_mesh("builtin:cube"));
            mc->set_convex(true);
        } else {
            o->add_component<eng::BoxCollider>();
        }
        auto* body = o->add_component<Rigidbody>();
        body->set_use_gravity(false);
        body->set_velocity(vec3(0.2f, 0, 0));  // m/s, for ever: nothing slows it; thresholds 0.12 and 0.3
        run_game_seconds(2);
        EXPECT_EQ(o->get_component<Rigidbody>()->is_sleeping(), c.sleeps);
    }
}

// Hull pairs near each other but apart skip Bullet's test; none may miss a contact for it.
TEST_F(PhysicsWorldTest, HullsDroppedOnHullsAndBlocksRestOnThemAndOnePassingCloseTouchesNothing) {
    test::make_ground(scene());
    auto hull = [&](const vec3& at, const char* name) {
        Object* o = scene().create_object(name);
        o->transform().set_position(at);
        auto* mc = o->add_component<eng::MeshCollider>();
        mc->set_shared_mesh(eng::load_mesh("builtin:cube"));
        mc->set_convex(true);
        o->add_component<Rigidbody>();
        return o;
    };
    Object* base = hull(vec3(0, 0.5f, 0), "Base");
    Object* block = test::make_box(scene(), vec3(4, 0.5f, 0), vec3(1), 1);
    auto* base_log = base->add_component<PhysicsLog>();
    run_game_seconds(1);
    // One falls 4 cm beside the base, long in reach of it; two more drop from 5 cm onto the base
    // and the block: they must be caught where they meet, not once they have sunk in.
    Object* beside = hull(vec3(1.04f, 3, 0), "Beside");
    Object* on_base = hull(vec3(0, 1.55f, 0), "OnBase");
    Object* on_block = hull(vec3(4, 1.55f, 0), "OnBlock");
    float lowest_on_base = 2, lowest_on_block = 2;
    for (int i = 0; i < 180; ++i) {
        run_physics_steps(1);
        lowest_on_base = std::min(lowest_on_base, on_base->transform().position().y);
        lowest_on_block = std::min(lowest_on_block, on_block->transform().position().y);
    }
    EXPECT_GT(lowest_on_base, 1.49f);
    EXPECT_GT(lowest_on_block, 1.49f);
    EXPECT_NEAR(on_base->transform().position().y, 1.5f, 0.01f);
    EXPECT_NEAR(on_block->transform().position().y, 1.5f, 0.01f);
    EXPECT_NEAR(beside->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(base->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(block->transform().position().y, 0.5f, 0.02f);
    const eng::Collider* beside_collider = beside->get_component<eng::Collider>();
    for (const PhysicsLog::Entry& e : base_log->entries) EXPECT_NE(e.other, beside_collider) << e.what;
    EXPECT_GT(base_log->count("enter"), 0);  // the one that landed on it
}

}  // namespace
