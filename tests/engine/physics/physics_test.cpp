// Raycasts, sphere overlaps and capsule sweeps.
#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "shared/ball_pit.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::Collider;
using eng::Object;
using eng::RaycastHit;
using eng::vec3;
namespace Physics = eng::Physics;

class PhysicsQueryTest : public test::SceneFixture {
protected:
    PhysicsQueryTest() {
        near_ignored = test::make_box(scene(), vec3(0, 0, 3), vec3(1), 0, "Ignored");
        near_ignored->set_layer(eng::kIgnoreRaycastLayer);
        trigger = test::make_box(scene(), vec3(0, 0, 6), vec3(1), 0, "Trigger");
        trigger->get_component<Collider>()->set_is_trigger(true);
        trigger->set_layer(5);
        far_body = test::make_box(scene(), vec3(0, 0, 10), vec3(1), 1, "Body");
        far_body->get_component<eng::Rigidbody>()->set_use_gravity(false);
    }
    Object* near_ignored;
    Object* trigger;
    Object* far_body;
};

TEST_F(PhysicsQueryTest, RaycastReturnsTheClosestHitOnTheMasksLayers) {
    struct Case {
        uint32_t mask;
        const char* expected;  // object name, or nullptr for no hit
        float distance;
    };
    const Case cases[] = {
        {eng::kDefaultRaycastLayers, "Trigger", 5.5f},  // layer 2 left out, triggers hit
        {eng::kAllLayers, "Ignored", 2.5f},
        {eng::kDefaultRaycastLayers & ~(1u << 5), "Body", 9.5f},
        {1u << 7, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        const bool any = Physics::Raycast(vec3(0, 0, 0), vec3(0, 0, 2), 100, hit, c.mask);
        ASSERT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.gameObject->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(glm::distance(hit.point, vec3(0, 0, c.distance)), 0, 1e-3);
        EXPECT_NEAR(hit.normal.z, -1, 1e-4);
        EXPECT_EQ(hit.collider, hit.gameObject->get_component<Collider>());
        EXPECT_EQ(hit.rigidbody, hit.gameObject->get_component<eng::Rigidbody>());
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(vec3(0), vec3(0, 0, 1), 5, hit));  // too short for the trigger
    EXPECT_FALSE(Physics::Raycast(vec3(0), vec3(0), 100, hit));      // no direction
}

TEST_F(PhysicsQueryTest, CapsuleCastStopsAtTheFirstSolidColliderItsMaskAndIgnoreLetThrough) {
    const eng::Rigidbody* body = far_body->get_component<eng::Rigidbody>();
    struct Case {
        const char* name;
        uint32_t mask;
        const eng::Rigidbody* ignore;
        const char* expected;  // object name, or nullptr for no hit
        float distance;        // the capsule's radius short of the face
    };
    const Case cases[] = {
        {"all layers", eng::kAllLayers, nullptr, "Ignored", 2.2f},
        {"triggers never stop it", eng::kDefaultRaycastLayers, nullptr, "Body", 9.2f},
        {"its own body", eng::kDefaultRaycastLayers, body, nullptr, 0},
        {"an empty layer", 1u << 7, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool any =
            Physics::CapsuleCast(vec3(0, -0.4f, 0), vec3(0, 0.4f, 0), 0.3f, vec3(0, 0, 2), 100, hit, c.ignore, c.mask);
        ASSERT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.gameObject->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3);
        EXPECT_NEAR(hit.point.z, c.distance + 0.3f, 0.01f);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::CapsuleCast(vec3(0, -0.4f, 0), vec3(0, 0.4f, 0), 0.3f, vec3(0, 0, 1), 2, hit));  // too short
}

TEST_F(PhysicsQueryTest, CapsuleCastSlidesAlongWhatItTouchesAndStopsMovingIntoIt) {
    test::make_box(scene(), vec3(0, -20, 0), vec3(10, 1, 10), 0, "Floor");
    // Resting on the floor's top (y -19.5).
    const vec3 low(0, -19.2f, 0), high(0, -18.4f, 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::CapsuleCast(low, high, 0.3f, vec3(1, 0, 0), 3, hit));
    EXPECT_FALSE(Physics::CapsuleCast(low, high, 0.3f, vec3(0, 1, 0), 3, hit));
    ASSERT_TRUE(Physics::CapsuleCast(low, high, 0.3f, vec3(0, -1, 0), 3, hit));
    EXPECT_EQ(hit.gameObject->name(), "Floor");
    EXPECT_NEAR(hit.distance, 0, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);
}

TEST_F(PhysicsQueryTest, RaycastSeesObjectsMadeAndMovedThisFrame) {
    RaycastHit hit;
    Object* wall = test::make_box(scene(), vec3(0, 0, 1.5f), vec3(1), 0, "Wall");
    wall->set_layer(5);
    ASSERT_TRUE(Physics::Raycast(vec3(0), vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.gameObject, wall);
    run_frames(1);
    far_body->transform().set_position(vec3(0, 0, 1.2f));
    wall->transform().set_position(vec3(0, 0, 20));
    run_frames(1);
    ASSERT_TRUE(Physics::Raycast(vec3(0), vec3(0, 0, 1), 100, hit));
    EXPECT_EQ(hit.gameObject, far_body);
}

TEST_F(PhysicsQueryTest, OverlapSphereReturnsEveryColliderTouchingIt) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->object()->name());
        std::sort(n.begin(), n.end());
        return n;
    };
    // Corner case: the box's bounds reach into the sphere, the box itself does not.
    test::make_box(scene(), vec3(1.2f, 1.2f, 1.2f + 20), vec3(1), 0, "Corner");
    test::make_sphere(scene(), vec3(1.2f, 0, 20), 0.3f, 0, "Touching");
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere(vec3(0, 0, 20), 1)), V{"Touching"});
    EXPECT_EQ(names(Physics::OverlapSphere(vec3(0, 0, 20), 0.85f)), V{});
    EXPECT_EQ(names(Physics::OverlapSphere(vec3(0, 0, 4.5f), 2)), (V{"Ignored", "Trigger"}));
    EXPECT_EQ(names(Physics::OverlapSphere(vec3(0, 0, 4.5f), 2, 1u << 5)), V{"Trigger"});
    EXPECT_EQ(names(Physics::OverlapSphere(vec3(0, 0, 10), 0.1f)), V{"Body"});
}

// Sphere queries must find exactly the touching colliders while bodies fall, roll across the
// world, sleep, are moved by hand and removed: checked against the distances themselves.
TEST_F(PhysicsQueryTest, OverlapSphereKeepsUpWithMovingAddedAndRemovedBodies) {
    constexpr int kBallLayer = 3;
    constexpr float kBall = 0.5f;
    test::make_ground(scene());
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // Weak handles: balls that roll off the ground and fall below the world's floor are removed.
    std::vector<eng::Ref<Object>> balls;
    for (Object* b : shared::ball_pit(scene(), rng, 200, kBall, kBallLayer)) balls.emplace_back(b);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int q = 0; q < 100; ++q) {
            const vec3 centre(uniform(-22, 22), uniform(-1, 6), uniform(-22, 22));
            const float radius = q % 10 == 0 ? uniform(15, 25) : uniform(0.2f, 5);  // some beyond the grid
            std::set<const Object*> found, expected;
            for (Collider* c : Physics::OverlapSphere(centre, radius, 1u << kBallLayer)) found.insert(c->object());
            for (const eng::Ref<Object>& r : balls)
                if (const Object* b = r.get();
                    b && !b->destroy_pending() && glm::distance(b->transform().position(), centre) <= radius + kBall)
                    expected.insert(b);
            // Points on the very edge may go either way in single precision; none is that close here.
            ASSERT_EQ(found, expected) << "query " << q << " radius " << radius;
        }
    };
    run_physics_steps(5);
    check("falling");
    run_game_seconds(2);
    check("rolling");
    // Queries see moves made by hand from the next frame on.
    for (int i = 0; i < 40; ++i)
        if (Object* b = balls[static_cast<size_t>(i) * 5].get())
            b->transform().set_position(vec3(uniform(-18, 18), 0.5f, uniform(-18, 18)));
    run_frames(1);
    check("moved by hand");
    std::vector<eng::Ref<Object>> kept;
    for (size_t i = 0; i < balls.size(); ++i)
        if (i % 3 != 0) kept.push_back(balls[i]);
        else if (Object* b = balls[i].get()) scene().destroy(b);
    balls = kept;
    run_frames(1);
    check("after removals");
    run_game_seconds(6);
    check("asleep");
}

TEST_F(PhysicsQueryTest, StaticTriangleMeshIsHitAndOverlapped) {
    Object* rock = scene().create_object("Rock");
    rock->transform().set_position(vec3(0, 0, -20));
    rock->transform().set_local_scale(vec3(4));
    auto* mc = rock->add_component<eng::MeshCollider>();
    mc->set_shared_mesh(eng::load_mesh("builtin:cube"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(vec3(0, 0, -10), vec3(0, 0, -1), 100, hit));
    EXPECT_EQ(hit.gameObject, rock);
    EXPECT_NEAR(hit.distance, 8, 1e-3);
    // Near a face, and inside the box (no face within reach: a triangle mesh is only a surface).
    EXPECT_EQ(Physics::OverlapSphere(vec3(0, 0, -17.5f), 0.6f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere(vec3(0, 0, -20), 0.5f).size(), 0u);
    // A ball dropped on it comes to rest on its top face.
    Object* ball = test::make_sphere(scene(), vec3(0, 4, -20), 0.5f, 1);
    run_game_seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.02f);
}

}  // namespace
