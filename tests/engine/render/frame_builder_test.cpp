// Building a frame without GL: culling, batching by mesh, glass far to near, lights, shadows, effects.
#include "engine/render/frame_builder.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/render_world.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::vec3;

// Fills a small scene with blocks, lights, particles and effects, has the frame builder turn it
// into a plan, and checks the plan's contents without drawing anything. Tests set up objects
// through the fixture's helpers, may change the quality level, and then call view(), which builds
// the whole plan anew on each call. Scene changes therefore show up in the next plan without a
// frame being run. Tests that compare two plans copy the values they need out of the first one
// before building the second.
eng::MaterialRef material(const char* name, const char* texture, bool transparent = false) {
    auto m = std::make_shared<eng::Material>();
    m->name = name;
    m->mainTexture = texture;
    m->transparent = transparent;
    return m;
}

// Holds what a plan is built from: a scene with one camera, a quality level, the builder and its
// texture slots. Tests change quality_ directly, and the next build() picks it up.
class Frames : public test::SceneFixture {
protected:
    Frames() {
        camera_ = scene().create_object("Camera");
        // The identity rotation looks along +z from z = -10, so a larger z means farther away in
        // these tests, and anything well below -10 is behind the camera.
        camera_->transform().set_pose({0, 2, -10}, eng::quat(1, 0, 0, 0));
        camera_->add_component<eng::Camera>();
    }
    eng::MeshRenderer* block(vec3 pos, eng::MaterialRef m, const char* mesh = "builtin:cube") {
        eng::Object* o = scene().create_object("Block");
        o->transform().set_position(pos);
        auto* r = o->add_component<eng::MeshRenderer>();
        r->mesh = eng::load_mesh(mesh);
        // The position in this list is the material slot. A block starts with slot 0 only, and
        // tests that need a second slot append to the list and give the mesh a second submesh.
        r->materials = {std::move(m)};
        return r;
    }
    // A tree: a sphere whose first half is the trunk (slot 0) and the rest its leaves (slot 1).
    eng::MeshRenderer* tree(vec3 pos, eng::MaterialRef trunk, eng::MaterialRef leaves) {
        // Copied before it is split, because load_mesh() hands out a shared mesh and other blocks
        // in the same scene use the sphere whole.
        auto two_slots = std::make_shared<eng::Mesh>(*eng::load_mesh("builtin:sphere"));
        // Dividing by 6 before multiplying by 3 keeps the split on a triangle boundary. For 45
        // indices it gives 7 * 3 = 21, and the second range takes the remaining 24, so no triangle
        // is lost.
        const uint32_t half = static_cast<uint32_t>(two_slots->indices.size() / 6 * 3);
        two_slots->submeshes = {{0, half}, {half, static_cast<uint32_t>(two_slots->indices.size()) - half}};
        eng::MeshRenderer* r = block(pos, std::move(trunk));
        r->mesh = two_slots;
        r->materials.push_back(std::move(leaves));
        return r;
    }
    eng::Light* light(eng::LightType type, vec3 pos, float intensity = 1) {
        eng::Object* o = scene().create_object("Light");
        // The tilt matters for directional lights, while point lights use the position. One helper
        // sets both, whatever the type.
        o->transform().set_pose(pos, eng::euler(50, -30, 0));
        auto* l = o->add_component<eng::Light>();
        l->lightType = type;
        l->intensity = intensity;
        return l;
    }
    const eng::FramePlan& build() {
        return builder_.build(eng::RenderWorld::of(scene()), 1280, 720, quality_, slots_);
    }
    // Uses at(), so a plan without views throws here instead of reading past the end.
    const eng::ViewPlan& view() { return build().views.at(0); }

    eng::Object* camera_ = nullptr;
    // Level 3 is the lowest one at which the sway test below expects plants to move in the wind.
    eng::QualityLevel quality_ = eng::default_quality_levels()[3];
    eng::FrameBuilder builder_;
    eng::CountingTextureSlots slots_;
};

TEST_F(Frames, ThousandsOfBlocksMakeOneBatchPerMesh) {
    const eng::MaterialRef mats[3] = {material("Stone", "gen/textures/stone.png"), material("Brick", "gen/textures/brick.png"),
                                      material("Wood", "gen/textures/wood_planks.png")};
    for (int i = 0; i < 2000; ++i) {
        // A wall 40 blocks wide and 50 rows high: x runs from -20 to 19, and the integer division
        // i / 40 gives rows 0 to 49, half a unit apart. Materials cycle by 3 and meshes by 2, so
        // every pairing of the two occurs, yet only the mesh may split batches.
        eng::MeshRenderer* r = block({static_cast<float>(i % 40) - 20, static_cast<float>(i / 40) * 0.5f, 40},
                                     mats[i % 3], i % 2 ? "builtin:cube" : "builtin:sphere");
        // Own copies must not split batches: debris gets them all the time.
        if (i % 5 == 0) r->material()->color = eng::vec4(0.5f, 0.5f, 0.5f, 1);
    }
    const eng::ViewPlan& v = view();
    ASSERT_EQ(v.opaque.size(), 2u);
    EXPECT_EQ(v.opaque[0].instances.size() + v.opaque[1].instances.size(), 2000u);
    EXPECT_EQ(v.instance_count, 2000u);
    EXPECT_TRUE(v.transparent.empty());
    // Every material still reaches its instances: three textures, three layers.
    std::set<uint16_t> layers;
    for (const auto& b : v.opaque)
        for (const auto& inst : b.instances) layers.insert(inst.layer[0]);
    EXPECT_EQ(layers.size(), 3u);
}

TEST_F(Frames, GlassIsDrawnAfterOpaqueFarToNear) {
    const eng::MaterialRef glass = material("Glass", "gen/textures/glass.png", true);
    block({0, 2, 5}, material("Stone", ""));
    // Created out of order on purpose: the plan has to come out as 20, 14, 8, 3.
    for (float z : {8.f, 20.f, 3.f, 14.f}) block({0, 2, z}, glass);
    const eng::ViewPlan& v = view();
    ASSERT_EQ(v.transparent.size(), 1u);
    const auto& inst = v.transparent[0].instances;
    ASSERT_EQ(inst.size(), 4u);
    // The model matrix is stored in rows of four, with the position last in each row: model[3] is
    // x and model[11] is z. The comparison is strict because no two panes share a depth.
    for (size_t i = 1; i < inst.size(); ++i) EXPECT_GT(inst[i - 1].model[11], inst[i].model[11]);
    EXPECT_EQ(v.opaque.size(), 1u);
}

TEST_F(Frames, GlassBesideASolidSlotGoesToBothPasses) {
    // A window block: frame on slot 0, pane on slot 1.
    auto mesh = std::make_shared<eng::Mesh>(*eng::load_mesh("builtin:cube"));
    // The ranges are a first index and a count, which share out the cube's 36 indices as 18 each.
    mesh->submeshes = {{0, 18}, {18, 18}};
    eng::MeshRenderer* r = block({0, 2, 5}, material("Stone", ""));
    r->mesh = mesh;
    r->materials.push_back(material("Glass", "", true));
    const eng::ViewPlan& v = view();
    ASSERT_EQ(v.opaque.size(), 1u);
    ASSERT_EQ(v.transparent.size(), 1u);
    // One block yields an instance in both passes. Slot 0 has its layer at index 0 and slot 1 at
    // index 2, and the bit 0x8000 marks a slot that the pass must leave out, so the two instances
    // carry opposite marks.
    const eng::PackedInstance& solid = v.opaque[0].instances.at(0);
    const eng::PackedInstance& pane = v.transparent[0].instances.at(0);
    EXPECT_FALSE(solid.layer[0] & 0x8000);
    EXPECT_TRUE(solid.layer[2] & 0x8000) << "the opaque pass leaves the pane out";
    EXPECT_TRUE(pane.layer[0] & 0x8000) << "the glass pass leaves the frame out";
    EXPECT_FALSE(pane.layer[2] & 0x8000);
}

TEST_F(Frames, WhatTheCameraCannotSeeIsLeftOut) {
    // Without a directional light there would be no casters to check. The blocks left out of the
    // picture must be absent from the shadow pass as well.
    light(eng::LightType::Directional, {0, 50, 0}, 2);
    block({0, 2, 10}, material("Stone", ""));
    block({0, 2, -300}, material("Stone", ""));  // far behind
    eng::MeshRenderer* hidden = block({0, 2, 12}, material("Stone", ""));
    // Two separate switches are covered: here the whole object is inactive, while below only the
    // renderer is disabled and its object stays active.
    hidden->object()->set_active(false);
    eng::MeshRenderer* off = block({1, 2, 12}, material("Stone", ""));
    off->set_enabled(false);
    const eng::ViewPlan& v = view();
    ASSERT_EQ(v.opaque.size(), 1u);
    EXPECT_EQ(v.opaque[0].instances.size(), 1u);
    ASSERT_EQ(v.casters.size(), 1u);
    EXPECT_EQ(v.casters[0].instances.size(), 1u);
}

TEST_F(Frames, ShadowsFollowTheQualityLevel) {
    light(eng::LightType::Directional, {0, 50, 0}, 2);
    block({0, 2, 10}, material("Stone", ""));
    struct Case {
        eng::ShadowMode mode;
        int cascades;
        float distance;
        int expected;
    };
    // The edge cases are hard shadows with 0 cascades, which still get one, and a distance of 0,
    // which gives none even with 4 cascades asked for.
    for (const Case& c : {Case{eng::ShadowMode::Disable, 4, 80, 0}, Case{eng::ShadowMode::HardOnly, 0, 80, 1},
                          Case{eng::ShadowMode::All, 2, 80, 2}, Case{eng::ShadowMode::All, 4, 80, 4},
                          Case{eng::ShadowMode::All, 4, 0, 0}}) {
        quality_.shadows = c.mode;
        quality_.shadowCascades = c.cascades;
        quality_.shadowDistance = c.distance;
        const eng::ViewPlan& v = view();
        EXPECT_EQ(v.shadows.count, c.expected) << static_cast<int>(c.mode) << " " << c.cascades;
        // Softness follows the mode alone. In the last case it is still set although no cascade is
        // drawn.
        EXPECT_EQ(v.soft_shadows, c.mode == eng::ShadowMode::All);
        if (c.expected == 0) {
            EXPECT_TRUE(v.casters.empty());
        }
    }
}

// The frame drawn before a scene's first step: everything the shaders light it with is in the plan,
// down to the shadow atlas size the shadow lookups are scaled by, for every quality level.
TEST_F(Frames, TheFirstFrameOfASceneIsLit) {
    load_scene("scenes/render_test.json");
    for (const eng::QualityLevel& q : eng::default_quality_levels()) {
        SCOPED_TRACE(q.name);
        // A fresh builder for each level, so nothing kept from an earlier build can hide a value
        // missing from the first one.
        eng::FrameBuilder first;
        const eng::FramePlan& plan = first.build(eng::RenderWorld::of(scene()), 1280, 720, q, slots_);
        ASSERT_EQ(plan.views.size(), 1u);
        const eng::ViewPlan& v = plan.views[0];
        EXPECT_TRUE(v.sun);
        EXPECT_GT(v.sun_color.r, 1);
        EXPECT_EQ(v.point_lights.size(), 1u) << "the fire glow";
        EXPECT_TRUE(v.ambient_occlusion);
        if (q.shadows == eng::ShadowMode::Disable || q.shadowDistance <= 0) {
            EXPECT_EQ(v.shadows.count, 0);
            continue;
        }
        ASSERT_GT(v.shadows.count, 0);
        EXPECT_FALSE(v.casters.empty());
        // The atlas has to be exactly the tiles laid out in the grid. Tiles of 1024 in a grid of 2
        // by 2, for example, would need 2048 by 2048. A mismatch would scale the shadow lookups
        // wrongly.
        const int tile = eng::shadow_tile_size(q.shadowResolution, q.shadowCascades);
        const eng::ShadowAtlasGrid grid = eng::shadow_atlas_grid(v.shadows.count);
        EXPECT_EQ(v.shadows.atlas_width, tile * grid.cols);
        EXPECT_EQ(v.shadows.atlas_height, tile * grid.rows);
    }
}

TEST_F(Frames, NearestPointLightsAreKept) {
    for (int i = 0; i < 40; ++i) {
        // The lights stand at z = 5, 8, 11 and so on up to 122, which is more than the plan may
        // hold.
        eng::Light* l = light(eng::LightType::Point, {0, 2, 5.f + static_cast<float>(i) * 3}, 2);
        l->range = 4;
    }
    // At 50 units from the camera it is nearer than the lights from z = 41 on, so distance alone
    // would rank it ahead of them. It is dropped because its range of 4 ends at z = -56, far
    // behind the view, however bright it is.
    light(eng::LightType::Point, {0, 2, -60}, 50)->range = 4;  // behind the camera, out of reach
    const eng::ViewPlan& v = view();
    ASSERT_EQ(v.point_lights.size(), static_cast<size_t>(eng::kMaxPointLights));
    EXPECT_FLOAT_EQ(v.point_lights.front().position.z, 5);
    for (const auto& p : v.point_lights) EXPECT_GT(p.position.z, 0);
    EXPECT_FALSE(v.sun);
}

TEST_F(Frames, ScreenEffectsFollowTheirObjects) {
    eng::Object* ao = scene().create_object("Ambient occlusion");
    ao->add_component<eng::AmbientOcclusion>();
    eng::Object* vig = scene().create_object("Vignette");
    vig->add_component<eng::Vignette>()->intensity = 0.5f;
    EXPECT_TRUE(view().ambient_occlusion);
    EXPECT_TRUE(view().vignette);
    EXPECT_FLOAT_EQ(view().vignette_intensity, 0.5f);
    // Effects go away by either switch: here the object is made inactive, and for the vignette
    // below the component is disabled.
    ao->set_active(false);
    EXPECT_FALSE(view().ambient_occlusion);
    vig->get_component<eng::Vignette>()->set_enabled(false);
    EXPECT_FALSE(view().vignette);
    ao->set_active(true);
    EXPECT_TRUE(view().ambient_occlusion);
}

TEST_F(Frames, CamerasDrawInDepthOrderInTheirRectangles) {
    eng::Object* o = scene().create_object("Map camera");
    auto* map = o->add_component<eng::Camera>();
    map->depth = 3;
    // Fractions of the target: 0.75 * 1280 = 960 and 0.75 * 720 = 540 for the corner, 0.25 * 1280
    // = 320 and 0.25 * 720 = 180 for the size.
    map->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    // The lower depth is drawn first, so the map in the corner ends up on top of the main view.
    camera_->get_component<eng::Camera>()->depth = -1;
    const eng::FramePlan& p = build();
    ASSERT_EQ(p.views.size(), 2u);
    EXPECT_EQ(p.views[0].camera, camera_->get_component<eng::Camera>());
    EXPECT_EQ(p.views[1].camera, map);
    EXPECT_EQ(p.views[1].x, 960);
    EXPECT_EQ(p.views[1].y, 540);
    EXPECT_EQ(p.views[1].width, 320);
    EXPECT_EQ(p.views[1].height, 180);
    map->set_enabled(false);
    EXPECT_EQ(build().views.size(), 1u);
}

TEST_F(Frames, ParticlesBatchByLookWithAlphaOnesFarToNear) {
    auto emit = [&](const char* name, vec3 at, eng::ParticleBlend blend, const char* texture, int n) {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position(at);
        auto* ps = o->add_component<eng::ParticleSystem>();
        // Stopped so that the system holds just the particles from the Emit() call below, which
        // makes the counts exact.
        ps->Stop();
        ps->startSpeed = {0, 0};
        ps->shape = eng::EmitterKind::Box;
        // With no speed, the box alone spreads the particles, and it does so along z, which gives
        // the depth sort something to order.
        ps->box = {0, 0, 8};
        ps->Emit(n);
        auto* pr = o->add_component<eng::ParticleRenderer>();
        pr->material = material(name, texture);
        pr->blend = blend;
    };
    emit("Fire", {0, 2, 10}, eng::ParticleBlend::Additive, "gen/textures/fire.png", 50);
    emit("Smoke", {0, 2, 10}, eng::ParticleBlend::Alpha, "gen/textures/smoke.png", 300);
    emit("More smoke", {1, 2, 20}, eng::ParticleBlend::Alpha, "gen/textures/smoke.png", 200);
    const eng::ViewPlan& v = view();
    // The two smoke systems have separate material objects with different names, but share texture
    // and blend, so they become one batch of 300 + 200.
    ASSERT_EQ(v.particles.size(), 2u);
    // Alpha smoke comes before the additive fire although the fire was created first.
    EXPECT_EQ(v.particles[0].blend, eng::ParticleBlend::Alpha);
    EXPECT_EQ(v.particles[0].instances.size(), 500u);
    EXPECT_EQ(v.particles[1].instances.size(), 50u);
    const auto& smoke = v.particles[0].instances;
    // The order runs across both smoke systems, not within each one. Equal depths are allowed,
    // since particles may share a z.
    for (size_t i = 1; i < smoke.size(); ++i) EXPECT_GE(smoke[i - 1].position.z, smoke[i].position.z);
}

TEST_F(Frames, FlipbookParticlesCarryTheirLifeAndTurnEachTheirOwnWay) {
    auto emit = [&](const char* name, int columns, float spin) {
        eng::Object* o = scene().create_object(name);
        o->transform().set_position({0, 2, 10});
        auto* ps = o->add_component<eng::ParticleSystem>();
        ps->Stop();
        ps->startSpeed = {0, 0};
        ps->startLifetime = {1, 3};
        ps->Emit(40);
        auto* pr = o->add_component<eng::ParticleRenderer>();
        pr->material = material("Fire", "gen/textures/fire_sheet.png");
        pr->flipbookColumns = columns;
        pr->flipbookRows = columns;
        pr->spin = spin;
        return ps;
    };
    eng::ParticleSystem* sheet = emit("Fire sheet", 4, 2);
    eng::ParticleSystem* still = emit("Fire still", 1, 0);
    // Copies the instances out, keyed by column count, so that the state at birth can be compared
    // with a later plan.
    auto batches = [&] {
        std::map<int, std::vector<eng::ParticleInstance>> by_columns;
        for (const eng::ParticleBatch& b : view().particles) by_columns[b.flipbook_columns] = b.instances;
        return by_columns;
    };
    auto born = batches();
    ASSERT_EQ(born.size(), 2u) << "a flipbook and a still of one texture are drawn apart";
    EXPECT_EQ(born[4].size(), 40u);
    for (const auto& p : born[4]) EXPECT_EQ(p.life, 0);
    // Half a second is shorter than the shortest lifetime of 1 s, so no particle dies and the two
    // plans hold the same particles.
    sheet->simulate(0.5f);
    still->simulate(0.5f);
    auto later = batches();
    std::set<float> angles;
    for (size_t i = 0; i < later[4].size(); ++i) {
        const auto& p = later[4][i];
        // Lifetimes run from 1 to 3 s, so half a second in each is between a sixth and half through.
        EXPECT_GE(p.life, 0.5f / 3 - 1e-4f);
        EXPECT_LE(p.life, 0.5f + 1e-4f);
        angles.insert(p.angle);
    }
    // Asks for more than 30 different angles out of 40, which leaves room for a few that happen to
    // coincide.
    EXPECT_GT(angles.size(), 30u) << "particles start at angles of their own";
    // Without spin a quad keeps the angle it was born with.
    std::multiset<float> still_born, still_later;
    for (const auto& p : born[1]) still_born.insert(p.angle);
    for (const auto& p : later[1]) still_later.insert(p.angle);
    EXPECT_EQ(still_born, still_later);
}

TEST_F(Frames, PlantsSwayOnlyAtTheLevelsThatSpendOnLooks) {
    auto leaves = material("Leaves", "gen/textures/leaves.png");
    leaves->wind = 1;
    const eng::MaterialRef stone = material("Stone", "gen/textures/stone.png");
    for (int i = 0; i < 300; ++i) block({static_cast<float>(i % 30) - 15, 0, 20 + static_cast<float>(i / 30)}, leaves, "builtin:sphere");
    for (int i = 0; i < 10; ++i) block({static_cast<float>(i) - 5, 0, 30}, stone, "builtin:sphere");
    tree({0, 0, 25}, stone, leaves);  // a trunk in slot 0 bends with the leaves in slot 1
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        quality_ = eng::default_quality_levels()[static_cast<size_t>(level)];
        const eng::ViewPlan& v = view();
        std::map<float, size_t> by_wind;
        // Adds up rather than assigns, because several batches can share a wind value: the leafy
        // spheres and the tree both have 1.
        for (const eng::MeshBatch& b : v.opaque) by_wind[b.wind] += b.instances.size();
        if (level >= 3) {
            EXPECT_TRUE(v.wind_sway);
            // Hundreds of plants are one batch; the still stones one more, the tree its own.
            EXPECT_EQ(v.opaque.size(), 3u);
            // The 300 leafy spheres plus the tree, which counts once and as a whole.
            EXPECT_EQ(by_wind[1.f], 301u);
            EXPECT_EQ(by_wind[0.f], 10u);
        } else {
            EXPECT_FALSE(v.wind_sway);
            // With no sway, leaves and stones fall into one sphere batch of 310. The tree keeps
            // its own batch because its mesh is a separate copy, which makes 311 instances in all.
            EXPECT_EQ(v.opaque.size(), 2u);
            EXPECT_EQ(by_wind[0.f], 311u);
        }
    }
}

// A swaying tree whose shadow stands still gives itself away; so does a still one whose shadow
// sways. Each caster carries the sway its drawn instance is batched with, at every level with shadows.
TEST_F(Frames, ShadowsSwayWithTheirPlants) {
    light(eng::LightType::Directional, {0, 50, 0}, 2);
    auto leaves = material("Leaves", "gen/textures/leaves.png");
    leaves->wind = 1;
    auto gale = material("Gale", "gen/textures/leaves.png");
    gale->wind = 9;  // past the range: held to 4 in both passes
    const eng::MaterialRef stone = material("Stone", "gen/textures/stone.png");
    // The rows stand at z = 5, 7, 8 and 9, and blocks within a row differ in x, so x and z
    // together identify one instance when a caster is matched with its drawn block.
    for (int i = 0; i < 20; ++i) block({static_cast<float>(i) * 0.5f - 5, 0, 5}, leaves, "builtin:sphere");
    for (int i = 0; i < 5; ++i) block({static_cast<float>(i) - 2, 0, 7}, stone, "builtin:sphere");
    block({3, 0, 8}, gale, "builtin:sphere");
    tree({0, 0, 9}, stone, leaves);  // a trunk with leaves sways whole, its shadow too
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        quality_ = eng::default_quality_levels()[static_cast<size_t>(level)];
        const eng::ViewPlan& v = view();
        std::map<std::pair<float, float>, float> drawn;  // wind of each drawn instance, by its x and z
        for (const eng::MeshBatch& b : v.opaque)
            for (const eng::PackedInstance& inst : b.instances) drawn[{inst.model[3], inst.model[11]}] = b.wind;
        std::multiset<float> cast;
        size_t casters = 0;
        for (const eng::CasterBatch& b : v.casters)
            for (const eng::CasterInstance& c : b.instances) {
                ++casters;
                cast.insert(c.wind);
                const auto it = drawn.find({c.model[3], c.model[11]});
                // Has to stop the test here, because the next line reads through the iterator.
                ASSERT_NE(it, drawn.end());
                EXPECT_EQ(c.wind, it->second) << "at x " << c.model[3] << ", z " << c.model[11];
            }
        // Levels without shadows must have no casters at all, so there is nothing more to compare.
        if (v.shadows.count == 0) {
            EXPECT_EQ(casters, 0u);
            continue;
        }
        // 20 leafy spheres, 5 stones, the gale sphere and the tree.
        ASSERT_EQ(casters, 27u);
        if (v.wind_sway) {
            EXPECT_EQ(cast.count(1.f), 21u) << "the leaves and the tree";
            EXPECT_EQ(cast.count(4.f), 1u);
            EXPECT_EQ(cast.count(0.f), 5u) << "the stones";
        } else {
            EXPECT_EQ(cast.count(0.f), 27u) << "shadows drawn, plants still";
        }
    }
}

TEST_F(Frames, CloudCoverIsTakenInRange) {
    auto* env = scene().create_object("Sky")->add_component<eng::Environment>();
    // Finite values are clamped to 0 to 1, so 3 becomes 1. Infinity becomes 0 like NaN, not 1: a
    // value that is not finite means no clouds.
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f},
                                             {std::numeric_limits<float>::infinity(), 0.f}};
    for (const auto& [given, taken] : cases) {
        env->cloudCover = given;
        EXPECT_EQ(view().environment.cloud_cover, taken) << given;
    }
}

// Per-object variation: what the instance of the block standing at x carries.
const eng::PackedInstance& instance_at(const eng::ViewPlan& v, float x) {
    // Searches the opaque batches by x alone, so blocks looked up this way need an x of their own.
    for (const auto& b : v.opaque)
        for (const auto& inst : b.instances)
            if (std::abs(inst.model[3] - x) < 1e-3f) return inst;
    ADD_FAILURE() << "no instance at x=" << x;
    // The failure is already recorded; some instance is returned so that the caller's reference
    // stays valid. If the plan has no opaque batch, at() throws.
    return v.opaque.at(0).instances.at(0);
}

// Packs the four offsets into one number, the first in the lowest bits, so that they compare as
// one value: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
uint32_t offsets(const eng::PackedInstance& inst) {
    return static_cast<uint32_t>(inst.offset[0]) | inst.offset[1] << 8 | inst.offset[2] << 16 | inst.offset[3] << 24;
}

TEST_F(Frames, VariedMaterialsGiveEachBlockItsOwnStableLook) {
    eng::MaterialRef stone = material("Stone", "gen/textures/stone.png");
    stone->vary = true;
    stone->color = eng::vec4(0.6f, 0.6f, 0.6f, 1);
    // Same texture and colour as the stone, so any difference in look comes from the vary flag.
    eng::MaterialRef plain = material("Metal", "gen/textures/stone.png");
    plain->color = stone->color;
    eng::MeshRenderer* moved = nullptr;
    for (int i = 0; i < 6; ++i) {
        eng::MeshRenderer* r = block({static_cast<float>(i), 1, 10}, stone);
        if (i == 0) moved = r;
    }
    block({-3, 1, 10}, plain);
    block({-4, 1, 10}, plain);

    const eng::ViewPlan& first = view();
    EXPECT_EQ(first.opaque.size(), 1u) << "variation must not split the batch";
    std::set<std::pair<uint32_t, uint32_t>> looks;
    std::map<int, std::pair<uint32_t, uint32_t>> seen;
    for (int i = 0; i < 6; ++i) {
        const eng::PackedInstance& inst = instance_at(first, static_cast<float>(i));
        // Stored by value, so the look is still there to compare after the next plan is built.
        seen[i] = {inst.color[0], offsets(inst)};
        looks.insert(seen[i]);
        // A few percent only: no channel strays far from the material's grey (153 of 255).
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(static_cast<int>((inst.color[0] >> (8 * c)) & 0xffu), 153, 16);
    }
    // The set drops duplicates, so a size of 6 means no two blocks share the same pair of tint and
    // offset.
    EXPECT_EQ(looks.size(), 6u) << "every block of the wall looks a little different";
    for (float x : {-3.f, -4.f}) {
        const eng::PackedInstance& inst = instance_at(first, x);
        EXPECT_EQ(offsets(inst), 0u) << "a material without the flag gets no offset";
        EXPECT_EQ(inst.color[0], instance_at(first, -3).color[0]) << "nor a tint";
    }

    // The look stays with the block from frame to frame, also while it falls.
    moved->object()->transform().set_position({0, -0.5f, 10});
    const eng::ViewPlan& second = view();
    // Starts at 1 because block 0 has moved and is checked on its own below.
    for (int i = 1; i < 6; ++i) {
        const eng::PackedInstance& inst = instance_at(second, static_cast<float>(i));
        EXPECT_EQ(std::make_pair(inst.color[0], offsets(inst)), seen[i]);
    }
    // Only its height changed, from 1 to -0.5, so it is still found at x = 0. Its look must not
    // depend on where it is now.
    const eng::PackedInstance& fallen = instance_at(second, 0);
    EXPECT_EQ(std::make_pair(fallen.color[0], offsets(fallen)), seen[0]);
}

TEST_F(Frames, OnlyTheVariedSlotOfABlockChanges) {
    // Stone outside, glass pane inside: the pane keeps its colour and its texture in place.
    auto mesh = std::make_shared<eng::Mesh>(*eng::load_mesh("builtin:cube"));
    mesh->submeshes = {{0, 18}, {18, 18}};
    eng::MaterialRef stone = material("Stone", "gen/textures/stone.png");
    stone->vary = true;
    eng::MaterialRef glass = material("Glass", "gen/textures/glass.png", true);
    glass->color = eng::vec4(0.5f, 0.5f, 0.5f, 0.4f);
    eng::MeshRenderer* r = block({0.37f, 2, 5}, stone);
    r->mesh = mesh;
    r->materials.push_back(glass);
    const eng::ViewPlan& v = view();
    const eng::PackedInstance& pane = v.transparent.at(0).instances.at(0);
    // Offsets come in pairs per slot: the first two belong to slot 0, the last two to slot 1,
    // which is the pane.
    EXPECT_EQ(pane.offset[2], 0);
    EXPECT_EQ(pane.offset[3], 0);
    // Alpha is in the top byte: 0.4 * 255 = 102 = 0x66, and 0.5 * 255 rounds to 128 = 0x80 for the
    // three colour channels. An exact match shows that the pane got no tint.
    EXPECT_EQ(pane.color[1], 0x66808080u);
    // The glass pass leaves the stone out, but its instance still carries slot 0's offsets. The OR
    // is nonzero as soon as one of the two is.
    EXPECT_NE(pane.offset[0] | pane.offset[1], 0) << "this block's seed gives the stone an offset";
}

}  // namespace
