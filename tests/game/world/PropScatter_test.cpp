// Props scattered over a real terrain: on the ground, off the clear middle, the same for a seed,
// colliders only where a kind has a box, bare steep ground, fences laid end to end.
#include "game/world/PropScatter.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/heightmap.h"
#include "engine/terrain/terrain.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using eng::vec3;
using game::PropKind;
using game::PropScatter;

// A flat terrain centred on the origin, with scatterers as its children. Tests fill in a
// scatterer's fields first and then run a frame; the props appear during that frame, as children
// of the scatterer's object.
class Scatter : public test::GameSceneFixture {
protected:
    Scatter() {
        ground_ = scene().create_object("Terrain");
        // The terrain extends from its corner, so starting at -100 with a size of 200 covers -100
        // to 100 on x and z. That puts the origin, from which the tests measure the radii, in the
        // middle.
        ground_->transform().set_position({-100, 0, -100});
        terrain_ = ground_->add_component<eng::Terrain>();
        terrain_->set_size({200, 100, 200});
        // A height of 0.1 of the terrain's 100 puts the ground at y = 10. The 129 samples over 200
        // m lie 1.5625 m apart.
        terrain_->set_heightmap(eng::flat_heightmap(129, 0.1f));
    }
    static PropKind kind(bool collider, float sink = 0.1f) {
        PropKind k;
        k.mesh = eng::load_mesh("builtin:cube");
        k.scale = {0.5f, 2};
        k.sink = sink;
        // Without this the kind keeps its default collider size, and its props get no box. A
        // centre 1 above the origin with a height of 2 puts the bottom of the box at the prop's
        // origin.
        if (collider) {
            k.colliderSize = {1, 2, 1};
            k.colliderCenter = {0, 1, 0};
        }
        return k;
    }
    // The fields are set after the component is added, so they take effect when the next frame
    // runs. A test may still change the result, such as its maxSlope, before calling run_frames.
    PropScatter* scatter(int seed, std::vector<PropKind> kinds, int count = 60) {
        eng::Object* o = scene().create_object("Props", &ground_->transform());
        auto* s = o->add_component<PropScatter>();
        s->seed = seed;
        s->kinds = std::move(kinds);
        s->count = count;
        s->innerRadius = 30;
        s->outerRadius = 95;
        return s;
    }
    static std::vector<const eng::Object*> props(const PropScatter* s) {
        std::vector<const eng::Object*> out;
        for (const eng::Transform* t : s->object()->transform().children()) out.push_back(t->object());
        return out;
    }
    static std::vector<vec3> positions(const PropScatter* s) {
        std::vector<vec3> out;
        for (const eng::Object* o : props(s)) out.push_back(o->transform().position());
        return out;
    }

    eng::Object* ground_ = nullptr;
    eng::Terrain* terrain_ = nullptr;
};

TEST_F(Scatter, PropsStandOnTheGroundBetweenTheRadiiAndOnTheTerrain) {
    PropScatter* s = scatter(3, {kind(true, 0.2f), kind(false, 0.2f)});
    run_frames(1);
    EXPECT_EQ(s->placed(), 60);
    ASSERT_EQ(props(s).size(), 60u);
    for (const eng::Object* o : props(s)) {
        const vec3 p = o->transform().position();
        // The sink is multiplied by this scale: with sink 0.2, a prop of scale 2 stands at 9.6 and
        // one of scale 0.5 at 9.9.
        const float scale = o->transform().local_scale().x;
        EXPECT_GE(std::hypot(p.x, p.z), 30.f);
        EXPECT_LE(std::hypot(p.x, p.z), 95.f);
        EXPECT_TRUE(std::abs(p.x) <= 97 && std::abs(p.z) <= 97) << p.x << ", " << p.z;
        EXPECT_GE(scale, 0.5f);
        EXPECT_LE(scale, 2.f);
        // Sunk by its own share of its size, so big props do not float on a slope either.
        EXPECT_NEAR(p.y, 10 - 0.2f * scale, 1e-3f);
        ASSERT_NE(o->get_component<eng::MeshRenderer>(), nullptr);
    }
}

TEST_F(Scatter, OneSeedOnePlace) {
    PropScatter* a = scatter(7, {kind(true), kind(false)});
    PropScatter* b = scatter(7, {kind(true), kind(false)});
    PropScatter* c = scatter(8, {kind(true), kind(false)});
    run_frames(1);
    // Positions are compared exactly and in child order, so both the places and the order of
    // creation must repeat. The third scatterer differs in its seed alone.
    EXPECT_EQ(positions(a), positions(b));
    EXPECT_NE(positions(a), positions(c));
}

TEST_F(Scatter, OnlyKindsWithABoxGetStaticColliders) {
    PropKind solid = kind(true), soft = kind(false);
    // Weights of 1 and 3 would give the boxed kind about 20 of the 80 props. The checks ask just
    // for more than 5, and fewer than the soft kind, to leave room for the random draw.
    solid.weight = 1;
    soft.weight = 3;
    PropScatter* s = scatter(5, {solid, soft}, 80);
    run_frames(1);
    int with = 0, without = 0;
    for (const eng::Object* o : props(s)) {
        const auto* box = o->get_component<eng::BoxCollider>();
        EXPECT_EQ(o->get_component<eng::Rigidbody>(), nullptr);
        if (!box) {
            ++without;
            continue;
        }
        ++with;
        EXPECT_EQ(box->size(), vec3(1, 2, 1));
        EXPECT_EQ(box->center(), vec3(0, 1, 0));
    }
    EXPECT_GT(with, 5);
    EXPECT_GT(without, with);
}

TEST_F(Scatter, SolidPropsKeepApart) {
    PropKind big = kind(true);
    // At scale 1 the box covers 4 by 4 on the ground, so two centres closer than 4 would always
    // overlap.
    big.colliderSize = {4, 2, 4};
    big.scale = {1, 1};
    PropScatter* s = scatter(9, {big}, 150);
    run_frames(1);
    const std::vector<vec3> p = positions(s);
    // The spacing may leave fewer than the 150 asked for. The minimum keeps the pair loop from
    // passing on an almost empty set.
    ASSERT_GT(p.size(), 50u);
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j) EXPECT_GE(std::hypot(p[i].x - p[j].x, p[i].z - p[j].z), 4.f);
}

TEST_F(Scatter, SteepGroundStaysBare) {
    // East of x = 40 the ground climbs 2 m per sample (about 52 degrees).
    const int n = terrain_->resolution();
    // Row by row, 38 columns (91 to 128) for each z, as fractions of the terrain's height of 100.
    // Column 91 is 12 m, stored as 0.12, and column 128 is 86 m, still below the top.
    std::vector<float> ramp;
    for (int z = 0; z < n; ++z)
        for (int x = 91; x < n; ++x) ramp.push_back((10 + 2.f * static_cast<float>(x - 90)) / 100);
    terrain_->SetHeights(91, 0, ramp, n - 91, n);
    PropScatter* s = scatter(4, {kind(false)}, 200);
    s->maxSlope = 30;
    run_frames(1);
    ASSERT_GT(props(s).size(), 50u);
    // The climb starts at sample 90, x = 40.6, and sample 91 lies at x = 42.2, so a limit of 42
    // lets props stand up to about the foot of the slope.
    for (const vec3& p : positions(s)) EXPECT_LT(p.x, 42.f);
}

TEST_F(Scatter, FencesAreLaidEndToEnd) {
    PropKind fence = kind(true);
    fence.scale = {1, 1};
    fence.run = 4;
    fence.runLength = 3;
    // For a kind with a run, the count is of runs, not pieces: 5 runs of 4 make 20 objects, while
    // placed() reports 5.
    PropScatter* s = scatter(6, {fence}, 5);
    run_frames(1);
    EXPECT_EQ(s->placed(), 5);
    const std::vector<vec3> p = positions(s);
    ASSERT_EQ(p.size(), 20u);
    // Pieces of one run are consecutive children, so piece k of a run is at run * 4 + k. Starting
    // k at 1 leaves out the gap between one run's last piece and the next run's first.
    for (size_t run = 0; run < 5; ++run)
        for (size_t k = 1; k < 4; ++k)
            EXPECT_NEAR(std::hypot(p[run * 4 + k].x - p[run * 4 + k - 1].x, p[run * 4 + k].z - p[run * 4 + k - 1].z), 3.f,
                        1e-3f);
}

TEST_F(Scatter, PropsGoAndComeWithTheirTerrain) {
    PropScatter* s = scatter(2, {kind(true)}, 10);
    run_frames(1);
    ground_->set_active(false);
    // The props stay in place as children; they turn inactive through the terrain above them.
    for (const eng::Object* o : props(s)) EXPECT_FALSE(o->active_in_hierarchy());
    ground_->set_active(true);
    run_frames(1);
    // Placed once: coming back does not scatter a second set.
    EXPECT_EQ(props(s).size(), 10u);
}

TEST_F(Scatter, WithoutATerrainAboveItSaysSoAndPlacesNothing) {
    test::LogRecorder log;
    // Created at the root. The fixture's terrain is in the same scene, but it is not an ancestor,
    // and that is what counts.
    eng::Object* o = scene().create_object("Lost props");
    auto* s = o->add_component<PropScatter>();
    s->kinds = {kind(true)};
    run_frames(1);
    EXPECT_EQ(s->placed(), 0);
    EXPECT_TRUE(log.contains("no terrain above it"));
}

}  // namespace
