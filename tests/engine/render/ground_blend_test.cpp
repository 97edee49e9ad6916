// Ground materials of the terrain: grass, rock on the level's slopes, dirt and scorch where
// explosions moved the ground, spread round from the samples that moved.
#include "engine/render/ground_blend.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/terrain/terrain.h"
#include "tests/support/scene_fixture.h"

namespace {

struct BlendCase {
    std::string name;
    float up;        // vertical part of the normal
    float dug, raised;
    const char* most;  // the material that shows most
    float scorch_lo, scorch_hi;
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class GroundBlendCases : public ::testing::TestWithParam<BlendCase> {};

TEST_P(GroundBlendCases, ShowsTheMaterialOfTheGround) {
    const BlendCase& c = GetParam();
    const eng::GroundBlend b = eng::ground_blend(c.up, eng::GroundChange{c.dug, c.raised});
    EXPECT_NEAR(b.grass + b.rock + b.dirt, 1, 1e-5f);
    const std::string most = b.dirt >= b.grass && b.dirt >= b.rock ? "dirt" : b.rock >= b.grass ? "rock" : "grass";
    EXPECT_EQ(most, c.most) << "grass " << b.grass << ", rock " << b.rock << ", dirt " << b.dirt;
    EXPECT_GE(b.scorch, c.scorch_lo);
    EXPECT_LE(b.scorch, c.scorch_hi);
}

INSTANTIATE_TEST_SUITE_P(
    Ground, GroundBlendCases,
    ::testing::Values(BlendCase{"LevelUntouchedIsGrass", 1, 0, 0, "grass", 0, 0},
                      BlendCase{"SteepUntouchedIsRock", 0.6f, 0, 0, "rock", 0, 0},
                      BlendCase{"DeepHollowIsScorchedDirt", 1, 0.6f, 0, "dirt", 0.95f, 1},
                      BlendCase{"SteepWallOfAHollowIsDirtNotRock", 0.6f, 0.08f, 0, "dirt", 0, 0.3f},
                      BlendCase{"ThrownUpRimIsUnburntDirt", 1, 0, 0.4f, "dirt", 0, 0},
                      BlendCase{"FaintEdgeIsMostlyGrass", 1, 0.01f, 0, "grass", 0, 0}),
    [](const auto& tp) { return tp.param.name; });

class GroundChangeTest : public test::SceneFixture {
protected:
    // 65 x 65 samples a unit apart, flat at 0.2 of 100 units.
    GroundChangeTest() {
        eng::Object* o = scene().create_object("Ground");
        terrain = o->add_component<eng::Terrain>();
        terrain->set_size({64, 100, 64});
        terrain->set_heightmap(eng::flat_heightmap(65, 0.2f));
    }
    eng::Terrain* terrain = nullptr;
};

TEST_F(GroundChangeTest, OneDugSampleSpreadsIntoARoundPatch) {
    // One sample 1 unit down, as the core of the smallest crater.
    terrain->SetHeights(30, 30, {0.19f}, 1, 1);
    EXPECT_NEAR(eng::ground_change(*terrain, 30, 30).dug, 1, 1e-4f);
    EXPECT_EQ(eng::ground_change(*terrain, 30, 30).raised, 0);
    float last = 1;
    // Out along an axis and along a diagonal: the dug depth fades with the distance alone.
    const int steps[][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1]);
        const float here = eng::ground_change(*terrain, 30 + s[0], 30 + s[1]).dug;
        EXPECT_GT(here, 0);
        EXPECT_LT(here, last);
        last = here;
        for (const auto& mirror : {std::pair{-s[0], s[1]}, std::pair{s[1], -s[0]}, std::pair{-s[1], -s[0]}})
            EXPECT_FLOAT_EQ(eng::ground_change(*terrain, 30 + mirror.first, 30 + mirror.second).dug, here);
    }
    // The corner of the 5 x 5 square around it lies outside the disc.
    EXPECT_EQ(eng::ground_change(*terrain, 32, 32).dug, 0);
    EXPECT_EQ(eng::ground_change(*terrain, 33, 30).dug, 0);
}

TEST_F(GroundChangeTest, ARaisedSampleCountsAsRaisedAndPutsDirtOnGrass) {
    terrain->SetHeights(10, 50, {0.205f}, 1, 1);
    const eng::GroundChange c = eng::ground_change(*terrain, 10, 50);
    EXPECT_NEAR(c.raised, 0.5f, 1e-4f);
    EXPECT_EQ(c.dug, 0);
    const eng::GroundBlend b = eng::ground_blend_at(*terrain, 10, 50);
    EXPECT_GT(b.dirt, 0.9f);
    EXPECT_EQ(b.scorch, 0);
    EXPECT_EQ(eng::ground_blend_at(*terrain, 40, 40).grass, 1) << "ground far away stays grass";
}

}  // namespace
