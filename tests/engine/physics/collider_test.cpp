// Which body a collider belongs to: its own, a parent's (one compound body), or none (static).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_cache.h"
#include "tests/engine/physics/physics_objects.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::BoxCollider;
using eng::Object;
using eng::Rigidbody;
using eng::vec3;

class ColliderTest : public test::SceneFixture {};

TEST_F(ColliderTest, ChildCollidersJoinTheParentsBodyAsOneCompound) {
    test::make_ground(scene());
    Object* parent = scene().create_object("Parent");
    parent->transform().set_position(vec3(0, 3, 0));
    parent->add_component<BoxCollider>();
    Object* child = scene().create_object("Child", &parent->transform());
    child->transform().set_local_position(vec3(2, 0, 0));
    auto* child_box = child->add_component<BoxCollider>();
    // The body comes last, when both boxes already exist, so it has to pick up colliders added
    // before it, including the one on the child.
    auto* body = parent->add_component<Rigidbody>();
    run_physics_steps(1);
    eng::PhysicsWorld& w = eng::PhysicsWorld::of(scene());
    EXPECT_EQ(w.body_count(), 1);
    EXPECT_EQ(child_box->attached_rigidbody(), body);
    // Centre of mass between the two boxes.
    EXPECT_NEAR(body->world_center_of_mass().x, 1, 1e-4);
    // A drop of 2.5 m takes about 0.7 s, so three seconds leave time to settle. Both boxes have a
    // half height of 0.5, hence the resting y.
    run_game_seconds(3);
    // Both boxes rest on the ground; the child is carried along.
    EXPECT_NEAR(parent->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child_box->bounds().center().x, 2, 0.02f);
    EXPECT_NEAR(child_box->bounds().min.y, 0, 0.02f);
}

TEST_F(ColliderTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Object* o = test::make_box(scene(), vec3(0, 3, 0), vec3(1), 1);
    auto* box = o->get_component<BoxCollider>();
    // Lets the box pick up speed first. If it kept falling after the removal, the next half second
    // alone would carry it over a metre, far outside the 0.05 tolerance.
    run_game_seconds(0.2);
    const float y = o->transform().position().y;
    scene().destroy(o->get_component<Rigidbody>());
    run_frames(1);
    run_game_seconds(0.5);
    EXPECT_EQ(box->attached_rigidbody(), nullptr);
    EXPECT_EQ(eng::PhysicsWorld::of(scene()).body_count(), 0);
    EXPECT_NEAR(o->transform().position().y, y, 0.05f);
    // Still there for others to land on.
    Object* ball = test::make_sphere(scene(), o->transform().position() + vec3(0, 2, 0), 0.25f, 1);
    run_game_seconds(2);
    // The centres end up 0.75 apart: 0.5 for half the box plus the ball's radius of 0.25.
    EXPECT_NEAR(ball->transform().position().y, o->transform().position().y + 0.75f, 0.02f);
}

TEST_F(ColliderTest, InactiveObjectsLeaveTheWorldAndComeBack) {
    Object* o = test::make_box(scene(), vec3(0, 0, 0), vec3(1), 0);
    eng::RaycastHit hit;
    auto& w = eng::PhysicsWorld::of(scene());
    // The ray meets the top face at y 0.5, 4.5 down and well within its length of 10. No step or
    // frame runs between the changes below, so each query must see the latest state by itself.
    EXPECT_TRUE(w.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10, hit, eng::kAllLayers));
    o->set_active(false);
    EXPECT_FALSE(w.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10, hit, eng::kAllLayers));
    o->set_active(true);
    EXPECT_TRUE(w.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10, hit, eng::kAllLayers));
    o->get_component<BoxCollider>()->set_enabled(false);
    EXPECT_FALSE(w.raycast(vec3(0, 5, 0), vec3(0, -1, 0), 10, hit, eng::kAllLayers));
}

TEST_F(ColliderTest, EqualShapesAreSharedAndConvexMeshesKeepTheirSurface) {
    auto& w = eng::PhysicsWorld::of(scene());
    for (int i = 0; i < 5; ++i) test::make_box(scene(), vec3(i * 2.f, 0, 0), vec3(0.3f), 1);
    run_physics_steps(1);
    // Baseline taken once the first five boxes have been through a step. The 50 that follow differ
    // only in position, so they must add no builds.
    const size_t builds = w.shapes().builds();
    for (int i = 0; i < 50; ++i) test::make_box(scene(), vec3(i * 2.f, 0, 5), vec3(0.3f), 1);
    run_physics_steps(1);
    EXPECT_EQ(w.shapes().builds(), builds);

    // A convex mesh collider: its surface is the mesh's own, not rounded outwards.
    test::make_ground(scene());
    Object* rock = scene().create_object("Rock");
    // At z -5 the rock falls clear of the box rows at z 0 and 5.
    rock->transform().set_position(vec3(0, 2, -5));
    auto* mc = rock->add_component<eng::MeshCollider>();
    mc->set_shared_mesh(eng::load_mesh("builtin:cube"));
    mc->set_convex(true);
    rock->add_component<Rigidbody>();
    run_game_seconds(2);
    // The cube reaches 0.5 from its centre, so a hull grown outwards by more than 0.01 would rest
    // too high and fail here.
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.01f);
}

}  // namespace
