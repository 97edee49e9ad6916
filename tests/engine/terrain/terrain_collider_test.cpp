// The terrain collider in a real Bullet world: its surface lies where the samples say, and
// bodies on a patch follow a write at the next steps, woken if they slept.
#include "engine/terrain/terrain_collider.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/terrain/terrain.h"
#include "tests/support/scene_fixture.h"

namespace {

class TerrainColliderTest : public test::SceneFixture {
protected:
    // 65 x 65 samples one unit apart, flat at height 10, corner at (-32, 0, -32).
    TerrainColliderTest() {
        eng::Object* o = scene().create_object("Ground");
        o->set_tag("Finish");
        o->transform().set_position({-32, 0, -32});
        terrain = o->add_component<eng::Terrain>();
        terrain->set_size({64, 100, 64});
        terrain->set_heightmap(eng::flat_heightmap(65, 0.1f));
        collider = o->add_component<eng::TerrainCollider>();
    }

    eng::Rigidbody* drop_box(const char* name, const eng::vec3& at) {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position(at);
        auto* body = o->add_component<eng::Rigidbody>();
        o->add_component<eng::BoxCollider>();
        return body;
    }

    float ground_below(float x, float z) {
        eng::RaycastHit hit;
        if (!eng::Physics::Raycast({x, 200, z}, {0, -1, 0}, 400, hit)) return -1;
        EXPECT_EQ(hit.collider, collider);
        return hit.point.y;
    }

    eng::Terrain* terrain = nullptr;
    eng::TerrainCollider* collider = nullptr;
};

TEST_F(TerrainColliderTest, TheSurfaceIsWhereTheSamplesAre) {
    EXPECT_NEAR(ground_below(0.3f, -7.6f), 10, 1e-3);
    // One raised sample at (x 40, z 20): world (8, -12). Its mirror (20, 40) stays flat.
    terrain->SetHeights(40, 20, {0.3f}, 1, 1);
    EXPECT_NEAR(ground_below(8, -12), 30, 1e-3);
    EXPECT_NEAR(ground_below(-12, 8), 10, 1e-3);
    // Between samples the collider and SampleHeight agree.
    for (eng::vec3 p : {eng::vec3(8.5f, 0, -12.2f), eng::vec3(7.7f, 0, -11.6f), eng::vec3(8.1f, 0, -12.9f)})
        EXPECT_NEAR(ground_below(p.x, p.z), terrain->SampleHeight(p), 1e-3);
}

TEST_F(TerrainColliderTest, ABodyOnALoweredPatchFallsIntoItAwakeOrAsleep) {
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "awake");
        terrain->set_heightmap(eng::flat_heightmap(65, 0.1f));
        auto* box = drop_box("Box", {0.2f, 10.6f, 0.3f});
        auto* far = drop_box("Far", {20.2f, 10.6f, 20.3f});
        run_game_seconds(asleep ? 4 : 0.5);
        ASSERT_NEAR(box->transform().position().y, 10.5f, 0.05f);
        ASSERT_EQ(box->is_sleeping(), asleep);
        // A 9 x 9 crater 5 units deep around the box: samples 28..36 on both axes.
        terrain->SetHeights(28, 28, std::vector<float>(81, 0.05f), 9, 9);
        EXPECT_FALSE(box->is_sleeping());
        EXPECT_EQ(far->is_sleeping(), asleep);
        run_physics_steps(1);
        EXPECT_LT(box->transform().position().y, 10.5f);
        run_game_seconds(3);
        EXPECT_NEAR(box->transform().position().y, 5.5f, 0.05f);
        EXPECT_NEAR(far->transform().position().y, 10.5f, 0.05f);
        scene().destroy(box->object());
        scene().destroy(far->object());
        run_frames(1);
    }
}

TEST_F(TerrainColliderTest, ANewHeightmapRebuildsTheShape) {
    terrain->set_heightmap(eng::flat_heightmap(33, 0.25f));
    EXPECT_NEAR(ground_below(3, 3), 25, 1e-3);
    terrain->set_size({64, 40, 64});
    EXPECT_NEAR(ground_below(3, 3), 10, 1e-3);
}

TEST_F(TerrainColliderTest, RemovingTheTerrainTakesTheGroundAway) {
    auto* box = drop_box("Box", {0.2f, 10.6f, 0.3f});
    run_game_seconds(0.5);
    ASSERT_NEAR(box->transform().position().y, 10.5f, 0.05f);
    scene().destroy(terrain);
    // Two seconds of free fall take it 19.6 units down.
    run_game_seconds(2);
    EXPECT_LT(box->transform().position().y, -5);
    EXPECT_EQ(collider->terrain(), nullptr);
}

}  // namespace
