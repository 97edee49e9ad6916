// A navigation follower keeps walking towards its target.
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "game/player/NavTarget.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::vec3;

// Walks an agent over a flat navigation surface and checks that the follower comes to rest about
// its stopping distance from the target, then sets off again once the target has moved.
class Follower : public test::GameSceneFixture {};

TEST_F(Follower, WalksAfterItsTargetAndStopsShortOfIt) {
    eng::Object* ground = scene().create_object("Ground");
    ground->add_component<eng::BoxCollider>()->set_size(vec3(40, 1, 40));
    ground->transform().set_position(vec3(0, -0.5f, 0));
    auto* surface = scene().create_object("Navigation")->add_component<eng::NavMeshSurface>();
    surface->size = vec3(40, 10, 40);
    eng::Object* target = scene().create_object("Player");
    target->transform().set_position(vec3(8, 1.7f, 8));
    eng::Object* dog = scene().create_object("Dog");
    dog->transform().set_position(vec3(-8, 0, -8));
    auto* agent = dog->add_component<eng::NavMeshAgent>();
    agent->stoppingDistance = 2;
    agent->speed = 4;
    dog->add_component<game::NavTarget>()->target = target;
    // The way is about 22.6 units, which at speed 4 takes under 6 of the 8 seconds; stopping 2
    // short of the target puts d between 1.5 and 3.
    run_game_seconds(8);
    // The target stands 1.7 high, so the distance is taken to the ground point below it.
    const float d = glm::length(dog->transform().position() - vec3(8, 0, 8));
    EXPECT_LT(d, 3);
    EXPECT_GT(d, 1.5f);
    // The target moves; the follower goes after it.
    target->transform().set_position(vec3(-8, 1.7f, 8));
    run_game_seconds(8);
    EXPECT_LT(glm::length(dog->transform().position() - vec3(-8, 0, 8)), 3);
}

}  // namespace
