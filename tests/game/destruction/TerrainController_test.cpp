// The terrain controller on a real terrain and collider: crater patches and single samples,
// the centre sample and its rounding, the height limit, and the start and played heights.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/ground_blend.h"
#include "game/destruction/TerrainController.h"
#include "tests/game/destruction/crater_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using game::TerrainController;

class TerrainControllerTest : public test::CraterFixture {
protected:
    // 33 x 33 samples over 33 x 33 units from the origin: world x + 0.5 lands on sample x.
    TerrainControllerTest() {
        ter = terrain(33, eng::vec3(33, 100, 33), eng::vec3(0), 0.5f);
        tc = ter->object()->get_component<TerrainController>();
        // One frame, so the frame time the steps scale with is 0.02 s.
        run_frames(1);
    }
    float at(int x, int z) const { return ter->data()[z * ter->resolution() + x]; }
    static float world(int sample) { return static_cast<float>(sample) + 0.5f; }

    eng::Terrain* ter = nullptr;
    TerrainController* tc = nullptr;
};

TEST_F(TerrainControllerTest, PatchLowersItsCoreAndRaisesItsRim) {
    // Strength 16: s = 4, a = 4 / 4300 * 0.02, so a core sample drops by 2a = 0.0000372.
    const float a = 4.f / 4300.f * 0.02f;
    ASSERT_NEAR(2 * a, 0.0000372f, 1e-7f);
    const std::vector<float> before = heights(*ter);
    tc->Modify(world(16), world(16), 16, 5, -1);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) {
            const int i = x - 14, j = z - 14;  // place in the 5 x 5 patch
            float expected = 0.5f;
            if (i >= 0 && i < 5 && j >= 0 && j < 5) {
                const bool core = i >= 1 && i <= 3 && j >= 1 && j <= 3;
                if (x == 16 && z == 16) expected -= 3.8f * a;
                else if (core) expected -= 2 * a;
                else expected += 2 * a / 5;
            }
            EXPECT_NEAR(at(x, z), expected, 2e-7f) << "sample " << x << ", " << z;
        }
    EXPECT_NEAR(before[16 * 33 + 16] - at(16, 16), 1.9f * 0.0000372f, 2e-7f);
}

TEST_F(TerrainControllerTest, NegativeStrengthRaisesTheCoreAndLowersTheRim) {
    const float a = 4.f / 4300.f * 0.02f;
    tc->Modify(world(10), world(20), -16, 5, -1);
    EXPECT_NEAR(at(10, 20), 0.5f + 3.8f * a, 2e-7f);
    EXPECT_NEAR(at(11, 21), 0.5f + 2 * a, 2e-7f);
    EXPECT_NEAR(at(12, 22), 0.5f - 2 * a / 5, 2e-7f);
}

TEST_F(TerrainControllerTest, CentresOnTheRimOrOffTheGridChangeNothing) {
    struct Case {
        const char* what;
        float x, z;
    };
    const Case cases[] = {
        {"first column", world(0), world(16)}, {"first row", world(16), world(0)},
        {"last column", world(32), world(16)}, {"last row", world(16), world(32)},
        {"left of the terrain", -4, world(16)}, {"beyond the far side", 40, world(16)},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), world(16)},
    };
    const std::vector<float> before = heights(*ter);
    for (const Case& c : cases) {
        for (int radius : {1, 5}) tc->Modify(c.x, c.z, 16, radius, -1);
        EXPECT_EQ(heights(*ter), before) << c.what;
    }
}

TEST_F(TerrainControllerTest, RadiusOneOrACentreNearTheEdgeChangesOnlyTheCentre) {
    struct Case {
        const char* what;
        int x, z, radius;
        float strength;
    };
    const Case cases[] = {
        {"radius 1", 16, 16, 1, 16},         {"radius 1 raising", 16, 16, 1, -16},
        {"5 from the left", 5, 16, 5, 16},   {"5 from the far side", 28, 16, 5, 16},
        {"near the first row", 16, 3, 7, 9}, {"near the last row", 16, 28, 5, 16},
    };
    for (const Case& c : cases) {
        ter->set_heightmap(eng::flat_heightmap(33, 0.25f));
        const float s = c.strength >= 0 ? std::sqrt(c.strength) : -std::sqrt(-c.strength);
        tc->Modify(world(c.x), world(c.z), c.strength, c.radius, -1);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) {
                const float expected = (x == c.x && z == c.z) ? 0.25f - s / 4000.f * 0.02f : 0.25f;
                ASSERT_NEAR(at(x, z), expected, 1e-7f) << c.what << ": sample " << x << ", " << z;
            }
    }
}

TEST_F(TerrainControllerTest, AHeightLimitStopsDiggingAboveIt) {
    struct Case {
        float height;  // world units at the centre
        float limit;
        bool digs;
    };
    for (const Case& c : {Case{35, 0.2f, false}, Case{25, 0.2f, true}, Case{35, -1, true}}) {
        ter->set_heightmap(eng::flat_heightmap(33, c.height / 100));
        const std::vector<float> before = heights(*ter);
        tc->Modify(world(16), world(16), 16, 5, c.limit);
        EXPECT_EQ(heights(*ter) != before, c.digs) << "height " << c.height << ", limit " << c.limit;
    }
}

TEST_F(TerrainControllerTest, ExactHalvesGoToTheEvenSample) {
    struct Case {
        eng::vec3 size, corner;
        float x;
        int sample;
    };
    // Sample x = offset + world x * W / size - 0.5, the offset being -(corner * W / size).
    const Case cases[] = {
        {{33, 100, 33}, {0, 0, 0}, 3.0f, 2},        // 2.5
        {{33, 100, 33}, {0, 0, 0}, 4.0f, 4},        // 3.5
        {{33, 100, 33}, {0, 0, 0}, 3.2f, 3},        // 2.7
        {{66, 100, 66}, {-33, 0, -33}, 1.0f, 16},   // 16.5
        {{66, 100, 66}, {-33, 0, -33}, 3.0f, 18},   // 17.5
        {{66, 100, 66}, {-33, 0, -33}, -5.0f, 14},  // 13.5
    };
    for (const Case& c : cases) {
        new_scene();
        eng::Terrain* t = terrain(33, c.size, c.corner, 0.5f);
        run_frames(1);
        t->object()->get_component<TerrainController>()->Modify(c.x, c.corner.z + c.size.z / 2, 16, 1, -1);
        int changed = -1;
        for (int x = 0; x < 33; ++x)
            if (t->data()[16 * 33 + x] != 0.5f) changed = x;
        EXPECT_EQ(changed, c.sample) << "world x " << c.x << " on a terrain of " << c.size.x;
    }
}

TEST_F(TerrainControllerTest, TheLevelTerrainsCentreIsTheSampleUnderTheOrigin) {
    new_scene();
    eng::Terrain* t = terrain(513, eng::vec3(500, 100, 500), eng::vec3(-250, 0, -250), 0.1f);
    int px = 0, pz = 0;
    t->object()->get_component<TerrainController>()->centre_sample(0, 0, px, pz);
    EXPECT_EQ(px, 256);
    EXPECT_EQ(pz, 256);
    EXPECT_NEAR(t->sample_position(px, pz).x, 0, 1e-4);
}

TEST_F(TerrainControllerTest, TheColliderFollowsACraterStep) {
    auto ground_at = [](float x, float z) {
        eng::RaycastHit hit;
        return eng::Physics::Raycast({x, 200, z}, {0, -1, 0}, 400, hit) ? hit.point.y : -1.f;
    };
    const eng::vec3 centre = ter->sample_position(16, 16);
    const float before = ground_at(centre.x, centre.z);
    for (int k = 0; k < 50; ++k) tc->Modify(world(16), world(16), 10000, 5, -1);
    run_physics_steps(1);
    EXPECT_NEAR(ground_at(centre.x, centre.z), ter->GetHeight(16, 16), 1e-3);
    EXPECT_LT(ground_at(centre.x, centre.z), before - 1);
}

TEST_F(TerrainControllerTest, LastHeightsBeforeAnyStartHeightsDoesNothing) {
    tc->Modify(world(16), world(16), 16, 5, -1);
    const std::vector<float> dug = heights(*ter);
    tc->LastHeights();
    EXPECT_EQ(heights(*ter), dug);
    EXPECT_FALSE(tc->has_game_heights());
}

TEST_F(TerrainControllerTest, StartAndPlayedHeightsSwapBackAndForth) {
    const std::vector<float> start = heights(*ter);
    tc->Modify(world(16), world(16), 400, 5, -1);
    const std::vector<float> played = heights(*ter);
    ASSERT_NE(played, start);

    tc->StartHeights();
    EXPECT_EQ(heights(*ter), start);
    tc->LastHeights();
    EXPECT_EQ(heights(*ter), played);
    // LastHeights writes the heights saved by the last StartHeights, however often it is called.
    tc->Modify(world(8), world(8), 400, 5, -1);
    tc->LastHeights();
    EXPECT_EQ(heights(*ter), played);
    // A second StartHeights saves the heights of that moment.
    tc->Modify(world(8), world(8), 400, 5, -1);
    const std::vector<float> replayed = heights(*ter);
    tc->StartHeights();
    EXPECT_EQ(heights(*ter), start);
    tc->LastHeights();
    EXPECT_EQ(heights(*ter), replayed);
}

TEST_F(TerrainControllerTest, QuittingRestoresTheStartHeights) {
    const std::vector<float> start = heights(*ter);
    tc->Modify(world(16), world(16), 400, 5, -1);
    engine().quit_step();
    EXPECT_EQ(heights(*ter), start);
}

TEST_F(TerrainControllerTest, ACopyTakesTheStartHeightsOfItsOwnTerrain) {
    tc->Modify(world(16), world(16), 400, 5, -1);
    const std::vector<float> dug = heights(*ter);
    eng::Object* copy = scene().instantiate(*ter->object(), eng::vec3(100, 0, 0), eng::quat(1, 0, 0, 0));
    auto* copy_tc = copy->get_component<TerrainController>();
    auto* copy_ter = copy->get_component<eng::Terrain>();
    copy_tc->Modify(100 + world(4), world(4), 400, 5, -1);
    copy_tc->StartHeights();
    EXPECT_EQ(heights(*copy_ter), dug);
    EXPECT_EQ(heights(*ter), dug);
}

TEST_F(TerrainControllerTest, WithoutATerrainItSaysSoAndDoesNothing) {
    test::LogRecorder log;
    eng::Object* o = scene().create_object("Bare");
    auto* bare = o->add_component<TerrainController>();
    EXPECT_TRUE(log.contains("/Bare")) << "no message about the missing terrain";
    bare->Modify(1, 1, 16, 5, -1);
    bare->StartHeights();
    bare->LastHeights();
    EXPECT_FALSE(bare->has_start_heights());
}

TEST_F(TerrainControllerTest, AStrengthThatIsNotANumberIsRefusedWithAMessage) {
    test::LogRecorder log;
    const std::vector<float> before = heights(*ter);
    tc->Modify(world(16), world(16), std::numeric_limits<float>::infinity(), 5, -1);
    tc->Modify(world(16), world(16), 16, 5, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(heights(*ter), before);
    EXPECT_TRUE(log.contains("not made of numbers"));
}

TEST_F(TerrainControllerTest, EveryPatchSizeDigsMoreThanItsRimRaises) {
    // Steps at neighbouring centres, as a blast's ground points fall: the ground ends lower
    // overall and no sample stands far above where it started. A patch of 3, whose core is
    // its centre alone, used to pile its rim up into a spire.
    for (const int rad : {3, 5, 7, 9}) {  // explosions dig with odd patches
        SCOPED_TRACE(testing::Message() << "rad " << rad);
        ter->SetHeights(0, 0, std::vector<float>(33 * 33, 0.5f), 33, 33);
        for (int step = 0; step < 40; ++step)
            for (int dz = -2; dz <= 2; ++dz)
                for (int dx = -2; dx <= 2; ++dx) tc->Modify(world(16 + dx), world(16 + dz), 400, rad, -1);
        double total = 0;
        float highest = 0;
        for (float h : heights(*ter)) {
            total += h - 0.5f;
            highest = std::max(highest, h - 0.5f);
        }
        EXPECT_LT(total, 0) << "more ground dug than raised";
        EXPECT_LT(highest, 0.25f * (0.5f - at(16, 16))) << "the rim stays low beside the hollow";
    }
}

TEST_F(TerrainControllerTest, ADugCraterShowsScorchedDirtInsideAndGrassAround) {
    // A strong explosion's steps at the crater's centre, for the patch sizes explosions use.
    for (const int rad : {3, 5, 9}) {
        SCOPED_TRACE(testing::Message() << "rad " << rad);
        ter->SetHeights(0, 0, std::vector<float>(33 * 33, 0.5f), 33, 33);
        for (int step = 0; step < 60; ++step) tc->Modify(world(16), world(16), 400, rad, -1);
        ASSERT_LT(at(16, 16), 0.5f - 0.004f) << "the centre was dug";
        const eng::GroundBlend centre = eng::ground_blend_at(*ter, 16, 16);
        EXPECT_GT(centre.dirt, 0.95f);
        EXPECT_GT(centre.scorch, 0.5f);
        // However steep the walls, nothing the explosion moved reads as the rock of a cliff.
        const int half = rad / 2;
        for (int z = 16 - half; z <= 16 + half; ++z)
            for (int x = 16 - half; x <= 16 + half; ++x)
                EXPECT_LT(eng::ground_blend_at(*ter, x, z).rock, 0.05f) << "sample " << x << ", " << z;
        // Grass starts again a little way beyond the patch.
        EXPECT_EQ(eng::ground_blend_at(*ter, 16 + half + 3, 16).grass, 1);
        EXPECT_EQ(eng::ground_blend_at(*ter, 16, 16 - half - 3).grass, 1);
    }
}

}  // namespace

namespace {

// A level-like ground (a sample a unit, 0.1 of the terrain's height above its base) and a blast's
// steps at its centre, as a strong charge just above the ground digs them at long frames.
class LevelCraterTest : public test::CraterFixture {
protected:
    LevelCraterTest() {
        ter = terrain(kSide, eng::vec3(kSide - 1, 100, kSide - 1), eng::vec3(0), 0.1f);
        tc = ter->object()->get_component<TerrainController>();
        run_frames(1);
    }
    void dig(int steps, float strength, int rad) {
        for (int k = 0; k < steps; ++k) tc->Modify(kMid, kMid, strength, rad, -1);
    }
    // World units the sample moved from where it started (negative: dug).
    float moved(int x, int z) const { return (ter->data()[z * kSide + x] - 0.1f) * 100; }

    static constexpr int kSide = 65, kMid = 32;
    eng::Terrain* ter = nullptr;
    TerrainController* tc = nullptr;
};

TEST_F(LevelCraterTest, AStrongBlastDigsARoundHollowWithALowRim) {
    // A patch of 3 has the centre alone for a core: it used to sink a needle to the terrain's
    // base in a square of raised ground, which stood up as a flat mound from a player's eye.
    dig(60, 29000, 3);
    const float depth = -moved(kMid, kMid);
    ASSERT_GT(depth, 1.f) << "the centre was dug";
    EXPECT_LT(depth, 9.f) << "the hollow stops short of the terrain's base";
    float rim = 0;
    for (int z = 1; z < kSide - 1; ++z)
        for (int x = 1; x < kSide - 1; ++x) {
            rim = std::max(rim, moved(x, z));
            // No wall stands steeper than blasted earth holds (a needle's sides did).
            for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{0, 1}})
                EXPECT_LE(std::fabs(moved(x, z) - moved(x + dx, z + dz)), 1.31f) << "sample " << x << ", " << z;
        }
    EXPECT_GT(rim, 0.f) << "a rim";
    EXPECT_LT(rim, 0.15f * depth) << "a low rim";
    // Wider than the patch: the ground two samples out is dug, not raised as the square's edge.
    for (const auto& [x, z] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}})
        EXPECT_LT(moved(kMid + x, kMid + z), -0.1f) << "two samples out at " << x << ", " << z;
    // Round: every sample near the hollow has moved as far as the ground along the x axis at
    // the same distance from the centre.
    const auto along_axis = [&](float d) {
        const int k = static_cast<int>(d);
        const float near = moved(kMid + k, kMid), far = moved(kMid + k + 1, kMid);
        return near + (d - static_cast<float>(k)) * (far - near);
    };
    for (int z = -4; z <= 4; ++z)
        for (int x = -4; x <= 4; ++x) {
            const float d = std::hypot(static_cast<float>(x), static_cast<float>(z));
            if (d > 4) continue;
            EXPECT_NEAR(moved(kMid + x, kMid + z), along_axis(d), 0.1f * depth)
                << "sample " << x << ", " << z << " out";
        }
}

TEST_F(LevelCraterTest, DiggingAtTheTerrainsBaseRaisesNoGround) {
    // A hollow that reached the base cannot go deeper; its rim used to go on rising every step.
    ter->SetHeights(0, 0, std::vector<float>(kSide * kSide, 0.003f), kSide, kSide);
    for (const int rad : {3, 5}) {
        SCOPED_TRACE(testing::Message() << "rad " << rad);
        dig(200, 29000, rad);
        double total = 0;
        for (float h : heights(*ter)) total += h - 0.003f;
        EXPECT_LE(total, 1e-4) << "more ground raised than dug";
    }
}

}  // namespace

namespace {

TEST_F(LevelCraterTest, APatchWiderThanTheSettlingReachChangesItsOwnSquareOnly) {
    // Patches of 27 samples and more reach past the samples a crater's walls slide over; a
    // light step, which slides nothing, lowers the core disc and raises the whole square alike,
    // and digging on hollows and raises in every direction the same.
    for (const float strength : {16.f, -16.f, 29000.f}) {
        SCOPED_TRACE(testing::Message() << "strength " << strength);
        ter->SetHeights(0, 0, std::vector<float>(kSide * kSide, 0.1f), kSide, kSide);
        constexpr int kRad = 31, kHalf = kRad / 2;
        dig(strength > 1000 ? 20 : 1, strength, kRad);
        float rim = 0;
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                const int dx = x - kMid, dz = z - kMid;
                // Mirrored across both axes and the diagonal, the ground moved the same.
                for (const auto& [mx, mz] : {std::pair{-dx, dz}, std::pair{dx, -dz}, std::pair{dz, dx}})
                    EXPECT_NEAR(moved(x, z), moved(kMid + mx, kMid + mz), 1e-4f) << "sample " << x << ", " << z;
                const bool in_square = std::abs(dx) <= kHalf && std::abs(dz) <= kHalf;
                if (!in_square && strength < 1000) {
                    EXPECT_EQ(moved(x, z), 0.f) << "sample " << x << ", " << z;
                }
            }
        if (strength > 1000) continue;
        // The light step: the square's corners rose (or sank) as far as its edges' middles.
        rim = moved(kMid - kHalf, kMid - kHalf);
        EXPECT_GT(rim * strength, 0.f);
        EXPECT_NEAR(moved(kMid + kHalf, kMid), rim, 1e-6f);
        EXPECT_NEAR(moved(kMid, kMid - kHalf), rim, 1e-6f);
        EXPECT_LT(moved(kMid, kMid) * strength, 0.f) << "the centre moved the other way";
    }
}

}  // namespace
