// Navigation: the mesh from static colliders and terrains, paths around obstacles, agents' motion.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/heightmap.h"
#include "engine/terrain/terrain.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::vec3;

// Builds small levels from boxes or a terrain, adds a surface that bounds the navigation area, and
// reads the result through the scene's NavWorld. A test either calls build() on the surface and
// queries the mesh at once, or runs frames and lets the agents find the mesh. Ground boxes are 1
// thick and centred at y -0.5, so their top, where agents and paths go, is at y 0.
class Nav : public test::SceneFixture {
protected:
    // No Rigidbody is added, so the box counts as static and goes into the mesh. The size is set
    // on the collider, and the object's scale is left alone.
    eng::Object* box(const char* name, vec3 centre, vec3 size) {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position(centre);
        o->add_component<eng::BoxCollider>()->set_size(size);
        return o;
    }
    // The size must cover the whole route of a test. The acceleration test passes 60 because its
    // agent travels 50 units, more than the default 40.
    eng::NavMeshSurface* surface(vec3 size = vec3(40, 20, 40)) {
        auto* s = scene().create_object("Navigation")->add_component<eng::NavMeshSurface>();
        s->size = size;
        return s;
    }
    // Null when the scene has no NavWorld as well as when that world has no mesh, so assert on it
    // before using it.
    const eng::NavMesh* mesh() {
        const eng::NavWorld* w = scene().system<eng::NavWorld>();
        return w ? w->mesh() : nullptr;
    }
    eng::NavMeshAgent* agent(vec3 at) {
        eng::Object* o = scene().create_object("Agent");
        // Placed before the component is added, so the agent starts out at this point and not at
        // the origin.
        o->transform().set_position(at);
        return o->add_component<eng::NavMeshAgent>();
    }
    // Sums the straight pieces between corners. An empty path or a single point gives 0, since the
    // loop starts at the second point.
    static float path_length(const std::vector<vec3>& p) {
        float d = 0;
        for (size_t i = 1; i < p.size(); ++i) d += glm::length(p[i] - p[i - 1]);
        return d;
    }
};

TEST_F(Nav, PathsGoAroundStaticObstaclesButThroughBodies) {
    box("Ground", vec3(0, -0.5f, 0), vec3(40, 1, 40));
    // Covers x -1 to 1 and z -12 to 12 on ground that ends at z 20 and -20, which leaves a gap of
    // 8 units at each end. The crate, at z 14 to 16, stands in one of these gaps.
    box("Wall", vec3(0, 1, 0), vec3(2, 2, 24));
    eng::Object* crate = box("Crate", vec3(0, 1, 15), vec3(2, 2, 2));
    crate->add_component<eng::Rigidbody>();
    surface()->build();
    ASSERT_TRUE(mesh());
    const auto path = mesh()->find_path(vec3(-8, 0, 0), vec3(8, 0, 0));
    ASSERT_GE(path.size(), 3u) << "the straight line is blocked";
    // The straight line is 16 long. Going by way of the wall's corners takes about 13.9 + 2 + 13.9
    // = 29.8, so 24 tells a real detour from a path that cuts through.
    EXPECT_GT(path_length(path), 24) << "around the wall's end";
    for (const vec3& p : path) EXPECT_FALSE(std::abs(p.x) < 1 && std::abs(p.z) < 12) << "a corner inside the wall";
    // The crate carries a body: it may move, so it is not part of the mesh.
    vec3 on;
    // The search is much narrower than the crate's 2 units and its height reach of 1 stays below
    // the crate's top at y 2, so a hit can only be the ground under the crate.
    EXPECT_TRUE(mesh()->sample_position(vec3(0, 0, 15), vec3(0.3f, 1, 0.3f), on));
}

TEST_F(Nav, TerrainsAreWalkableAtTheirHeight) {
    eng::Object* t = scene().create_object("Terrain");
    auto* terrain = t->add_component<eng::Terrain>();
    terrain->set_size(vec3(64, 20, 64));
    // A level of 0.25 in a terrain 20 high puts the ground at y 5, the height checked below.
    terrain->set_heightmap(eng::flat_heightmap(33, 0.25f));
    // The terrain extends from its object's position towards positive x and z, so moving it back
    // by half its 64 units centres it on the origin.
    t->transform().set_position(vec3(-32, 0, -32));
    surface(vec3(40, 30, 40))->build();
    ASSERT_TRUE(mesh());
    vec3 on;
    // The query starts 5 units above the ground, so it needs the tall reach of 10 to find it. The
    // answer must then have the terrain's height and not the query's.
    ASSERT_TRUE(mesh()->sample_position(vec3(3, 10, -4), vec3(1, 10, 1), on));
    EXPECT_NEAR(on.y, 5, 0.3f);
}

TEST_F(Nav, ABuildThatCannotWorkSaysWhy) {
    struct Case {
        vec3 lo, hi;
        float cell;
        bool geometry;
        const char* reason;
    } cases[] = {
        {vec3(0), vec3(0), 0.3f, true, "empty"},
        {vec3(-10), vec3(10), 0, true, "cells"},
        {vec3(-10), vec3(10), std::numeric_limits<float>::quiet_NaN(), true, "cells"},
        {vec3(-5000, -10, -5000), vec3(5000, 10, 5000), 0.3f, true, "too large"},
        {vec3(-10), vec3(10), 0.3f, false, "no static geometry"},
        {vec3(50), vec3(60), 0.3f, true, "nothing walkable"},
    };
    eng::NavGeometry floor;
    floor.add_box(glm::mat4(1), vec3(0, -0.5f, 0), vec3(20, 1, 20));
    // Each case spoils one input and leaves the others usable, so the reason must name that input.
    // A side of 10000 at 0.3 a cell is over 33000 cells, hence "too large". The last volume starts
    // at 50, well clear of the floor, so there is geometry but none of it can be walked on.
    for (const Case& c : cases) {
        eng::NavBuildSettings s;
        s.cellSize = c.cell;
        std::string why;
        const auto m = eng::NavMesh::build(c.geometry ? floor : eng::NavGeometry{}, s, c.lo, c.hi, &why);
        EXPECT_FALSE(m);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    test::LogRecorder log;
    // The scene has no colliders. The surface must turn the failed build into a log line and not
    // throw.
    surface()->build();
    EXPECT_TRUE(log.contains("no navigation mesh")) << "a level without ground says so";
}

TEST_F(Nav, AgentsAccelerateToTheirSpeedAndStandStillWhilePaused) {
    box("Ground", vec3(0, -0.5f, 0), vec3(60, 1, 60));
    // Nobody calls build() here: running a frame is enough to give the agent a mesh to stand on.
    surface(vec3(60, 20, 60));
    eng::NavMeshAgent* a = agent(vec3(-25, 0, 0));
    a->speed = 5;
    a->acceleration = 2;
    run_frames(1);
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination(vec3(25, 0, 0)));
    run_game_seconds(1);
    EXPECT_NEAR(glm::length(a->velocity()), 2, 0.4f) << "one second at 2 units/s²";
    run_game_seconds(4);
    // At 2 units/s² the speed of 5 is reached after 2.5 s, so by now the agent has been cruising
    // for a while and must not have gone past it.
    EXPECT_NEAR(glm::length(a->velocity()), 5, 0.2f);
    const vec3 at = a->transform().position();
    eng::time().set_scale(0);
    run_frames(30);
    // Compared exactly, because a scale of 0 must give no motion at all, not merely a small one.
    EXPECT_EQ(a->transform().position(), at);
    eng::time().set_scale(1);
    // About 19 of the 50 units are done after the first 5 s. The rest takes 6 to 7 s at full speed
    // plus the braking, so 20 s is ample, and the agent must be standing at its goal and not
    // circling it.
    run_game_seconds(20);
    EXPECT_LT(glm::length(a->transform().position() - vec3(25, 0, 0)), 0.3f);
    EXPECT_LT(glm::length(a->velocity()), 0.2f);
    EXPECT_LT(a->remainingDistance(), 0.3f);
}

TEST_F(Nav, AnAgentOffTheMeshWaitsAndBadDestinationsAreRefused) {
    box("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    surface();
    eng::NavMeshAgent* far = agent(vec3(0, 0, 500));
    run_frames(2);
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_FALSE(far->SetDestination(vec3(std::numeric_limits<float>::infinity(), 0, 0)));
    eng::NavMeshAgent* near = agent(vec3(2, 0, 2));
    run_frames(1);
    ASSERT_TRUE(near->isOnNavMesh());
    // This point is finite, unlike the one above, but lies 290 units past the edge of the ground.
    // It is refused for having no mesh near it.
    EXPECT_FALSE(near->SetDestination(vec3(0, 0, 300))) << "nowhere near the mesh";
    EXPECT_TRUE(near->Warp(vec3(-5, 0, -5)));
    EXPECT_NEAR(near->transform().position().x, -5, 0.3f);
}

}  // namespace
