// Sample addressing, block writes, edges, dirty tiles and the dump of the terrain component.
#include "engine/terrain/terrain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/dump.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/log_recorder.h"
#include "tests/support/scene_fixture.h"

namespace {

// Starts each test from the same flat terrain. Tests write normalized heights from 0 to 1 and read
// them back from GetHeight in units, so the flat 0.2 reads as 20.
class TerrainTest : public test::SceneFixture {
protected:
    // 129 x 129 samples over 256 x 256 units (2 per sample), 100 tall, flat at 0.2.
    TerrainTest() {
        // Object is an alias declared further down in the class; that works because member
        // function bodies are compiled once the whole class is known.
        Object* o = scene().create_object("Ground");
        // The terrain is raised by 5, yet the tests expect 20 and not 25 from SampleHeight:
        // heights are measured from the terrain's own base.
        o->transform().set_position({-128, 5, -128});
        terrain = o->add_component<eng::Terrain>();
        terrain->set_size({256, 100, 256});
        terrain->set_heightmap(eng::flat_heightmap(129, 0.2f));
    }
    using Object = eng::Object;

    // Codes of the tiles waiting for a rebuild, tz * 10 + tx, in ascending order so that a test
    // can compare the whole list. The code is unique while a side has at most ten tiles; here it
    // has four.
    std::vector<int> dirty_tiles() const {
        std::vector<int> out;
        for (int tz = 0; tz < terrain->tiles_per_side(); ++tz)
            for (int tx = 0; tx < terrain->tiles_per_side(); ++tx)
                if (terrain->tile_dirty(tx, tz)) out.push_back(tz * 10 + tx);
        return out;
    }

    eng::Terrain* terrain = nullptr;
};

TEST_F(TerrainTest, AWriteAtXZIsReadBackAtXZAndLiesAtWorldXZ) {
    struct Case {
        int x, z;
        float h;
    };
    // (3, 90) and (90, 3) get different heights, so code that swaps the axes is caught. The
    // corners 0 and 128 are the first and last samples of a side.
    for (const Case c : {Case{3, 90, 0.5f}, Case{90, 3, 0.7f}, Case{0, 0, 1.f}, Case{128, 128, 0.f}, Case{128, 1, 0.9f}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        terrain->SetHeights(c.x, c.z, {c.h}, 1, 1);
        EXPECT_FLOAT_EQ(terrain->GetHeight(c.x, c.z), c.h * 100);
        const eng::vec3 p = terrain->sample_position(c.x, c.z);
        // 256 units over 128 gaps make 2 units per sample, so sample 128 lies at -128 + 256 = 128.
        EXPECT_FLOAT_EQ(p.x, -128 + 2.f * static_cast<float>(c.x));
        EXPECT_FLOAT_EQ(p.z, -128 + 2.f * static_cast<float>(c.z));
        EXPECT_NEAR(terrain->SampleHeight(p), c.h * 100, 1e-3);
    }
    // The swapped sample was not touched.
    EXPECT_FLOAT_EQ(terrain->GetHeight(90, 3), 70);
    EXPECT_FLOAT_EQ(terrain->GetHeight(3, 90), 50);
    // The neighbour along x still has the flat height, so a one-sample write does not spread.
    EXPECT_FLOAT_EQ(terrain->GetHeight(4, 90), 20);
}

TEST_F(TerrainTest, BlocksAreRowsAlongZOfColumnsAlongX) {
    // 3 wide (x), 2 high (z): value [j * 3 + i] goes to sample (10 + i, 20 + j).
    const std::vector<float> block = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    terrain->SetHeights(10, 20, block, 3, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(terrain->GetHeight(10 + i, 20 + j), block[j * 3 + i] * 100);
    // The samples just past the block, in x and then in z, must be untouched.
    EXPECT_FLOAT_EQ(terrain->GetHeight(13, 20), 20);
    EXPECT_FLOAT_EQ(terrain->GetHeight(10, 22), 20);
    // GetHeights returns normalized values in the order SetHeights takes them, so what was read
    // can be written back unchanged.
    EXPECT_EQ(terrain->GetHeights(10, 20, 3, 2), block);
}

TEST_F(TerrainTest, WritesAreClippedAtTheEdgesAndBadBlocksRefused) {
    struct Case {
        const char* what;
        int x, z, w, h;
        std::vector<float> values;
        std::vector<std::pair<int, int>> changed;  // samples that must read 0.9
        bool error;
    };
    const Case cases[] = {
        {"past the last column", 127, 50, 3, 1, {0.9f, 0.9f, 0.9f}, {{127, 50}, {128, 50}}, false},
        {"before the first row", 7, -1, 1, 2, {0.9f, 0.9f}, {{7, 0}}, false},
        {"wholly outside", 129, 0, 1, 1, {0.9f}, {}, false},
        {"too few values", 5, 5, 2, 2, {0.9f, 0.9f, 0.9f}, {}, true},
        {"a NaN", 5, 5, 2, 1, {0.9f, std::nanf("")}, {}, true},
        {"an infinity", 5, 5, 1, 1, {INFINITY}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from a flat terrain. The log recorder is made after the reset, so it
        // hears just what SetHeights has to say.
        terrain->set_heightmap(eng::flat_heightmap(129, 0.2f));
        test::LogRecorder log;
        terrain->SetHeights(c.x, c.z, c.values, c.w, c.h);
        // Clipping is silent; a block with too few values or a non-finite one is reported.
        EXPECT_EQ(!log.lines.empty(), c.error);
        double sum = 0;
        for (float v : terrain->GetHeights(0, 0, 129, 129)) sum += v;
        // The sum over the grid catches a stray write anywhere: a changed sample adds 0.9 - 0.2 =
        // 0.7, so two of them move 3328.2 to 3329.6. A refused block must leave the sum alone,
        // even when its first value was good.
        EXPECT_NEAR(sum, 129 * 129 * 0.2 + static_cast<double>(c.changed.size()) * 0.7, 1e-3);
        for (auto [x, z] : c.changed) EXPECT_FLOAT_EQ(terrain->GetHeight(x, z), 90);
    }
    // Normalized values are held to 0..1 of the height.
    terrain->SetHeights(1, 1, {1.5f, -0.5f}, 2, 1);
    // 1.5 is held to 1 and reads as 100; -0.5 is held to 0.
    EXPECT_FLOAT_EQ(terrain->GetHeight(1, 1), 100);
    EXPECT_FLOAT_EQ(terrain->GetHeight(2, 1), 0);
    // Reads past the edge see the edge.
    EXPECT_FLOAT_EQ(terrain->GetHeight(-3, 1), terrain->GetHeight(0, 1));
}

TEST_F(TerrainTest, OnlyTheTouchedTilesAreRebuilt) {
    // 128 quads in tiles of 32: 4 x 4 tiles; tile t holds samples 32 t .. 32 t + 32.
    ASSERT_EQ(terrain->tiles_per_side(), 4);
    // A new terrain has tiles waiting to be built. They are built first, so that the lists below
    // show the effect of one write.
    terrain->update_tiles();
    EXPECT_TRUE(dirty_tiles().empty());
    struct Case {
        int x, z, w, h;
        std::vector<int> tiles;  // tz * 10 + tx
    };
    const Case cases[] = {
        {40, 50, 1, 1, {11}},
        {45, 70, 3, 3, {21}},
        {64, 10, 1, 1, {1, 2}},        // a shared column belongs to both tiles
        {65, 10, 1, 1, {1, 2}},        // its neighbour's normal changes with it
        {100, 100, 30, 30, {33}},
        {31, 31, 2, 2, {0, 1, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        // The code is taken apart again: 21 means tx = 1, tz = 2. The version is copied before the
        // write because the rebuild changes it.
        const uint32_t before = terrain->tile(c.tiles[0] % 10, c.tiles[0] / 10).version;
        terrain->SetHeights(c.x, c.z, std::vector<float>(static_cast<size_t>(c.w * c.h), 0.6f), c.w, c.h);
        // The whole list is compared, so a tile marked without need fails the test just as a
        // forgotten one does.
        EXPECT_EQ(dirty_tiles(), c.tiles);
        terrain->update_tiles();
        EXPECT_TRUE(dirty_tiles().empty());
        const eng::TerrainTile& t = terrain->tile(c.tiles[0] % 10, c.tiles[0] / 10);
        // One update after one write must rebuild the tile once.
        EXPECT_EQ(t.version, before + 1);
        // The tile's mesh shows the new height at the written sample.
        const int tx = c.tiles[0] % 10, tz = c.tiles[0] / 10, q = terrain->tile_quads();
        // The written sample may lie just outside the first listed tile. For x = 65 that tile
        // holds samples 32..64, so 65 - 32 = 33 is held to 32 and the shared column 64 is compared
        // instead.
        const int i = std::clamp(c.x - tx * q, 0, q), j = std::clamp(c.z - tz * q, 0, q);
        EXPECT_FLOAT_EQ(t.mesh.positions[static_cast<size_t>(j * (q + 1) + i)].y,
                        terrain->GetHeight(tx * q + i, tz * q + j));
    }
}

TEST_F(TerrainTest, TileMeshesFaceUpAndLeanAwayFromARise) {
    terrain->SetHeights(40, 40, {0.3f}, 1, 1);
    terrain->update_tiles();
    const eng::Mesh& m = terrain->tile(1, 1).mesh;  // samples 32..64
    // Takes terrain sample numbers and turns them into an index in this tile, which starts at 32
    // and has 33 samples a side. It is valid for 32..64 on both axes.
    const auto normal = [&](int x, int z) { return m.normals[static_cast<size_t>((z - 32) * 33 + (x - 32))]; };
    EXPECT_EQ(normal(50, 50), eng::vec3(0, 1, 0));
    // The four neighbours of the raised sample must each lean away from it, which pins down the
    // sign of both slope terms.
    EXPECT_LT(normal(39, 40).x, 0);
    EXPECT_GT(normal(41, 40).x, 0);
    EXPECT_LT(normal(40, 39).z, 0);
    EXPECT_GT(normal(40, 41).z, 0);
    // The mesh's bounds run from the flat 20 to the raised 30, without the object's own height of
    // 5.
    EXPECT_FLOAT_EQ(m.bounds_max.y, 30);
    EXPECT_FLOAT_EQ(m.bounds_min.y, 20);
    // Every triangle faces up.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // The upward cross product fixes the winding order of the indices; with two corners
        // swapped the triangle would face down.
        const eng::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        ASSERT_GT(glm::cross(b - a, c - a).y, 0);
    }
}

TEST_F(TerrainTest, ARoundHollowShadesTheSameInEveryDirection) {
    // A small bowl, about as wide as a rocket's crater: 2 units deep, 1.6 samples across its slope.
    const int cx = 64, cz = 64, r = 8;
    // A 17 x 17 block centred on (64, 64). At its edge the exponential has fallen to about
    // 0.000004, so the bowl meets the flat ground without a step that would disturb the normals.
    std::vector<float> bowl;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            bowl.push_back(0.2f - 0.02f * std::exp(-static_cast<float>(i * i + j * j) / (2 * 1.6f * 1.6f)));
    terrain->SetHeights(cx - r, cz - r, bowl, 2 * r + 1, 2 * r + 1);
    // Samples 5 from the centre along the axes and along the diagonals of a 3-4-5 triangle.
    const int ring[][2] = {{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {3, 4}, {4, 3}, {-3, 4}, {4, -3}, {-4, -3}};
    const eng::vec3 axis = terrain->normal_at(cx + 5, cz);
    // The y of a unit normal is the cosine of its angle from straight up, so acos gives the tilt
    // in radians.
    const float tilt = std::acos(axis.y);
    // The tolerance below is a share of the tilt, so the test needs a slope that is clearly not
    // flat.
    ASSERT_GT(tilt, 0.01f);
    for (const auto& p : ring) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        const eng::vec3 n = terrain->normal_at(cx + p[0], cz + p[1]);
        EXPECT_NEAR(std::acos(n.y), tilt, 0.08f * tilt) << "leans as far as the others";
        // It leans towards the centre, down the bowl's side.
        const eng::vec2 across = glm::normalize(eng::vec2(n.x, n.z));
        const eng::vec2 inward = glm::normalize(eng::vec2(static_cast<float>(-p[0]), static_cast<float>(-p[1])));
        // Both vectors have unit length, so this allows at most 0.025 radians, about 1.4 degrees,
        // between the lean and the way to the centre.
        EXPECT_GT(glm::dot(across, inward), std::cos(0.025f));
    }
    // The drawn mesh uses the same normals.
    terrain->update_tiles();
    const eng::Mesh& m = terrain->tile(2, 2).mesh;  // samples 64..96
    // The tile starts at the bowl's centre, so row 4, column 3 is sample (67, 68). The border is
    // shared with other tiles, but this sample lies inside.
    EXPECT_EQ(m.normals[static_cast<size_t>(4 * 33 + 3)], terrain->normal_at(cx + 3, cz + 4));
}

TEST_F(TerrainTest, SampleHeightFollowsTheTrianglesBetweenSamples) {
    // One raised sample: halfway towards it along x the surface is halfway up.
    terrain->SetHeights(64, 64, {0.6f}, 1, 1);
    // Samples are 2 units apart, so a step of 1 unit lands midway between the raised 60 and the
    // flat 20, at 40. Both points lie on a grid edge, where the result does not depend on which
    // way the quad is split.
    const eng::vec3 p = terrain->sample_position(64, 64);
    EXPECT_NEAR(terrain->SampleHeight(p - eng::vec3(1, 0, 0)), 40, 1e-3);
    EXPECT_NEAR(terrain->SampleHeight(p + eng::vec3(0, 0, 1)), 40, 1e-3);
    // Outside the terrain the edge holds.
    EXPECT_NEAR(terrain->SampleHeight({-1000, 0, -1000}), 20, 1e-4);
}

TEST_F(TerrainTest, DumpListsLowestHighestAndMeanHeight) {
    terrain->SetHeights(0, 0, {1.f}, 1, 1);
    terrain->SetHeights(5, 5, {0.f}, 1, 1);
    const nlohmann::json d = eng::dump_scene(engine());
    ASSERT_EQ(d["terrains"].size(), 1u);
    const auto& t = d["terrains"][0];
    EXPECT_EQ(t["path"], "/Ground");
    EXPECT_FLOAT_EQ(t["min"].get<float>(), 0);
    EXPECT_FLOAT_EQ(t["max"].get<float>(), 100);
    // One sample rises by 80 and another drops by 20, so the total grows by 60 spread over 129 *
    // 129 samples.
    EXPECT_NEAR(t["mean"].get<double>(), 20 + 60.0 / (129 * 129), 1e-3);
}

TEST_F(TerrainTest, ACopyKeepsTheWrittenHeights) {
    terrain->SetHeights(7, 8, {0.75f}, 1, 1);
    Object* copy = scene().instantiate(*terrain->object());
    const auto* t = copy->get_component<eng::Terrain>();
    // The height was written after the heightmap was set, so a copy made from the initial flat map
    // would read 20 here.
    EXPECT_FLOAT_EQ(t->GetHeight(7, 8), 75);
    EXPECT_EQ(t->size(), terrain->size());
    // The copy has to build its own tile meshes, so its tiles start out dirty.
    EXPECT_TRUE(t->tile_dirty(0, 0));
}

}  // namespace
