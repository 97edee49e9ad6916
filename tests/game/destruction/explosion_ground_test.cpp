// An explosion's ground effects on a real terrain: ground dust and its numbers, debris bursts
// by material and detail level, the forward ray, and the crater the explosion digs.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Destructer.h"
#include "tests/game/destruction/crater_fixture.h"

namespace {

using game::scenesettings;

constexpr float kGround = 10;  // world height of the flat test terrain

// The constructor lays the terrain for tests with one scene. Tests that loop over cases call
// new_scene and must then point ter at a new terrain, because changed_samples and the height
// checks read through it.
class GroundEffects : public test::CraterFixture {
protected:
    // 65 x 65 samples one unit apart, flat at height 10, corner at (-32, 0, -32): world (0, 0) is
    // sample (32, 32) for the crater maths as well.
    GroundEffects() { ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100); }

    // Frames until an object of that name exists (at most `frames`); nullptr if none came.
    eng::Object* wait_for(const std::string& name, int frames = 10) {
        // Looks before each frame and once more after the last, so an object that already exists
        // is returned without time passing. Tests that read a short-lived value, such as the
        // dust's kick, depend on this.
        for (int k = 0; k < frames; ++k) {
            if (auto found = named(name); !found.empty()) return found.front();
            run_frames(1);
        }
        auto found = named(name);
        return found.empty() ? nullptr : found.front();
    }
    // The ground dust carries its particle system on its first child, while the debris effects
    // carry it on the object itself.
    static eng::ParticleSystem* dust_of(eng::Object* ground_dust) {
        return ground_dust->transform().child(0)->object()->get_component<eng::ParticleSystem>();
    }
    // A static block of `join_type` standing on the ground at (x, z), 1 unit a side.
    eng::Object* block(float x, float z, int join_type, float y = kGround + 0.5f) {
        eng::Object* o = scene().create_object("Block");
        o->set_tag("wall");
        o->transform().set_position(eng::vec3(x, y, z));
        o->add_component<eng::BoxCollider>();
        o->add_component<game::Destructer>()->joinType = join_type;
        return o;
    }
    // Compares floats exactly, so the smallest change to a sample counts. The result holds (x, z)
    // pairs and expects a terrain of 65 samples a side.
    std::set<std::pair<int, int>> changed_samples(const std::vector<float>& before) const {
        std::set<std::pair<int, int>> out;
        const std::vector<float> now = heights(*ter);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x)
                if (now[static_cast<size_t>(z * 65 + x)] != before[static_cast<size_t>(z * 65 + x)]) out.insert({x, z});
        return out;
    }

    eng::Terrain* ter = nullptr;
};

TEST_F(GroundEffects, GroundBurstSizeFollowsPowerAndHeight) {
    struct Case {
        float hit, height, distance;
        float v;
        int count;
    };
    // The expected values fit q = Hit / height: the kick is sqrt(q x sqrt(Hit)) cut to a whole
    // number, at least 3, and the count is q / 5 cut to a whole number, at most 200. Hit 100 at
    // height 3 gives q = 33.3, so a kick of 18 and 6 particles. The third case stands 5 up, past
    // the reach of 4 that a distance of 6 gives, hence its distance of 9.
    const Case cases[] = {
        {100, 3, 6, 18, 6},        // n 3: sqrt(33.3 x 10) = 18.3
        {50, 2, 6, 13, 5},         // sqrt(25 x 7.07) = 13.3
        {10, 5, 9, 3, 0},          // sqrt(2 x 3.16) = 2.5, raised to 3; no particles
        {20000, 1, 6, 1681, 200},  // 4000 particles capped at 200
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, or wait_for could return the dust of the case before.
        new_scene();
        ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100);
        settings(false, false);
        explosion(eng::vec3(0, kGround + c.height, 0), c.hit, c.distance, 3);
        eng::Object* dh = wait_for("Ground dust");
        ASSERT_NE(dh, nullptr) << "Hit " << c.hit;
        EXPECT_NEAR(dh->transform().position().y, kGround + 0.1f, 1e-3);
        eng::ParticleSystem* ps = dust_of(dh);
        EXPECT_EQ(ps->particleCount(), c.count) << "Hit " << c.hit;
        EXPECT_EQ(ps->forceOverLifetime.x, eng::vec2(-c.v, c.v)) << "Hit " << c.hit;
        EXPECT_EQ(ps->forceOverLifetime.y, eng::vec2(1, c.v)) << "Hit " << c.hit;
        EXPECT_EQ(ps->forceOverLifetime.z, eng::vec2(-c.v, c.v)) << "Hit " << c.hit;
        // After a tenth of a second the kick is over.
        run_game_seconds(0.12);
        EXPECT_EQ(ps->forceOverLifetime.y, eng::vec2(0, 0)) << "Hit " << c.hit;
    }
}

TEST_F(GroundEffects, PullingExplosionEmitsNothingButItsGroundDustComesAndGoes) {
    settings(false, false);
    // The first explosion is over bare ground and makes the dust; the second is over the block and
    // makes the wood chips. With a negative Hit both effects appear, but hold no particles.
    block(3, 0, 1);
    explosion(eng::vec3(0, kGround + 2, 0), -50, 6, 3);
    explosion(eng::vec3(3, kGround + 2.5f, 0), -50, 6, 3);
    eng::Object* dh = wait_for("Ground dust");
    ASSERT_NE(dh, nullptr);
    eng::Object* chips = wait_for("Wood debris");
    ASSERT_NE(chips, nullptr) << "the debris effect is created even with nothing to emit";
    EXPECT_EQ(dust_of(dh)->particleCount(), 0);
    EXPECT_EQ(chips->get_component<eng::ParticleSystem>()->particleCount(), 0);
    // The Refs turn false once their objects are gone, which the raw pointers could not show.
    const eng::Ref<eng::Object> dust(dh);
    const eng::Ref<eng::Object> debris(chips);
    // The kick ends 0.1 s after the dust came; the dust goes 2 s after that.
    run_game_seconds(2.0);
    EXPECT_TRUE(dust) << "the ground dust went before its 2 s";
    EXPECT_FALSE(debris) << "an empty debris effect removes itself";
    // The dust is due to go 0.1 + 2 = 2.1 s after it came, so 2.0 s falls just short of that and
    // another 0.2 s passes it.
    run_game_seconds(0.2);
    EXPECT_FALSE(dust) << "the ground dust stayed past its 2 s";
}

TEST_F(GroundEffects, DebrisBurstFollowsMaterialAndDetailLevel) {
    enum class Kind { Block, Fragment };
    struct Case {
        Kind kind;
        int join_type, type;
        float hit;
        const char* effect;
        int count;
        float size;
        const char* drawn = nullptr;   // the block's drawn material
    };
    // The count is sqrt(Hit) / 5 x (level + 1) and the size (3 / sqrt(level + 1) + 1.7) x 35.
    // Level 0 with Hit 100 gives 2 x 1 = 2 particles of size 4.7 x 35 = 164.5. At level -1 the
    // count's factor is 0, and the size has to come from level 0 because its own formula would
    // divide by zero.
    const Case cases[] = {
        {Kind::Block, 1, 2, 100, "Wood debris", 6, 120.12f},      // 10 / 5 x 3; (3 / 1.73 + 1.7) x 35
        {Kind::Block, 0, 2, 100, "Stone debris", 6, 120.12f},
        {Kind::Fragment, 1, 0, 100, "Wood debris", 2, 164.5f},
        {Kind::Fragment, 9, 5, 400, "Stone debris", 24, 102.37f},  // 20 / 5 x 6; (3 / 2.45 + 1.7) x 35
        {Kind::Block, 1, -1, 100, "Wood debris", 0, 164.5f},      // level -1 sizes as level 0
        {Kind::Block, 9, 2, 100, "Wood debris", 6, 120.12f, "Wood beam"},  // joins anything, but is wood
        {Kind::Block, 2, 2, 100, "Glass debris", 6, 120.12f, "Glass (Instance)"},
        {Kind::Fragment, 2, 0, 100, "Glass debris", 2, 164.5f, "Glass"},
    };
    for (const Case& c : cases) {
        new_scene();
        ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100);
        settings(false, false);
        // The detail level is static, so each case sets it, after the settings component is made
        // and before the explosion exists.
        scenesettings::type = c.type;
        eng::Object* struck = nullptr;
        if (c.kind == Kind::Block) {
            struck = block(0, 0, c.join_type);
        } else {
            struck = scene().create_object("Piece");
            struck->transform().set_position(eng::vec3(0, kGround + 0.5f, 0));
            struck->add_component<eng::BoxCollider>();
            struck->add_component<game::DebrieSet>()->joinType = c.join_type;
        }
        // The drawn material's name can decide the effect: join type 9 gives stone without one but
        // wood when drawn as "Wood beam". The "(Instance)" ending must not hide the glass.
        if (c.drawn) {
            auto m = std::make_shared<eng::Material>();
            m->name = c.drawn;
            struck->add_component<eng::MeshRenderer>()->set_shared_material(m);
        }
        // A slow expansion, so the block is still standing when the ray looks for it.
        explosion(eng::vec3(0, kGround + 2.5f, 0), c.hit, 6, 3, 10);
        eng::Object* fx = wait_for(c.effect);
        ASSERT_NE(fx, nullptr) << c.effect << " at type " << c.type;
        // The struck box is 1 high and centred 0.5 above the ground, so its top is at 1 and the
        // effect sits 0.1 over that.
        EXPECT_NEAR(fx->transform().position().y, kGround + 1.1f, 1e-3);
        auto* ps = fx->get_component<eng::ParticleSystem>();
        EXPECT_EQ(ps->particleCount(), c.count) << c.effect << " at type " << c.type;
        EXPECT_NEAR(ps->startSize.x, c.size, 0.01f) << c.effect << " at type " << c.type;
        EXPECT_EQ(ps->startSize.x, ps->startSize.y);
        for (const char* other : {"Stone debris", "Wood debris", "Glass debris"})
            if (std::string(other) != c.effect) {
                EXPECT_TRUE(named(other).empty()) << other;
            }
        // The block takes the downward hit, so the ground beneath it gives no dust.
        EXPECT_TRUE(named("Ground dust").empty());
    }
}

TEST_F(GroundEffects, ExtraDebrisOffLeavesAHitBlockBare) {
    settings(false, false, false);
    block(0, 0, 0);
    explosion(eng::vec3(0, kGround + 2.5f, 0), 100, 6, 3, 10);
    run_game_seconds(0.2);
    EXPECT_TRUE(named("Stone debris").empty());
    EXPECT_TRUE(named("Wood debris").empty());
    // Switching the chips off does not let the hit pass through to the ground.
    EXPECT_TRUE(named("Ground dust").empty());
}

TEST_F(GroundEffects, WithNothingBelowTheRayAheadFindsAWall) {
    struct Case {
        float yaw;   // degrees about the vertical
        float wall;  // z of the wall's centre
    };
    // The wall is 1 thick, so a centre at 2.5 puts its near face at z = 2. A yaw of 180 turns the
    // ray toward -z, where the face is at -2; an effect that ignored the rotation would miss the
    // second wall.
    for (const Case& c : {Case{0, 2.5f}, Case{180, -2.5f}}) {
        new_scene();
        ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100);
        settings(false, false);
        // High above the ground, out of the downward ray's reach of 4.
        block(0, c.wall, 0, 40);
        explosion(eng::vec3(0, 40, 0), 100, 6, 3, 10, eng::euler(0, c.yaw, 0));
        eng::Object* fx = wait_for("Stone debris");
        ASSERT_NE(fx, nullptr) << "yaw " << c.yaw;
        const eng::vec3 at = fx->transform().position();
        EXPECT_NEAR(at.z, c.wall > 0 ? 2 : -2, 1e-3);
        // The ray runs level at y = 40, so the effect sits 0.2 above the point it struck, not 0.1
        // as on a downward hit.
        EXPECT_NEAR(at.y, 40.2f, 1e-3);
        EXPECT_TRUE(named("Ground dust").empty());
    }
}

TEST_F(GroundEffects, NothingToHitOrNoTemplatesMeansNoEffect) {
    auto* s = settings(false, false);
    // Thirty units up with no wall ahead, so neither ray finds anything although the templates are
    // there.
    explosion(eng::vec3(0, 40, 0), 100, 6, 3);
    run_game_seconds(0.2);
    // From here the targets are in reach but the template list is empty. Ground dust lives about 2
    // s, so any from the first explosion would still be there for the checks below.
    s->dust.clear();
    block(5, 0, 1);
    explosion(eng::vec3(0, kGround + 2, 0), 100, 6, 3);
    explosion(eng::vec3(5, kGround + 2.5f, 0), 100, 6, 3, 10);
    run_game_seconds(0.2);
    EXPECT_TRUE(named("Ground dust").empty());
    EXPECT_TRUE(named("Wood debris").empty());
}

TEST_F(GroundEffects, CraterPatchSizeFollowsRadiusAndHeight) {
    // Distance 5 shrinks to 3.5 with collapses on; 1.2 above the ground: sqrt((3.5 - 1) x 2) = 2.24,
    // so a 3 x 3 patch whose centre sinks and whose other eight samples rise.
    settings(true, true);
    const std::vector<float> before = heights(*ter);
    explosion(eng::vec3(0, kGround + 1.2f, 0), 100, 5, 3);
    run_game_seconds(0.3);
    std::set<std::pair<int, int>> expected;
    for (int z = 31; z <= 33; ++z)
        for (int x = 31; x <= 33; ++x) expected.insert({x, z});
    // Comparing whole sets catches both a patch that is too wide and a sample left untouched.
    EXPECT_EQ(changed_samples(before), expected);
    EXPECT_LT(ter->GetHeight(32, 32), kGround - 0.01f);
    // One edge sample and one corner sample stand for the raised rim.
    EXPECT_GT(ter->GetHeight(31, 32), kGround);
    EXPECT_GT(ter->GetHeight(33, 33), kGround);
}

TEST_F(GroundEffects, DiggingLastsAThirdOfTheLifetime) {
    settings(false, true);
    // A lifetime of 1.5 s means 0.5 s of digging. The heights are read at 0.2 s, while it digs, at
    // 0.7 s, when it is done, and at 1.3 s, when the explosion is still within its lifetime but
    // must leave the ground alone.
    explosion(eng::vec3(0, kGround + 1, 0), 100, 6, 1.5f);
    run_game_seconds(0.2);
    const float early = ter->GetHeight(32, 32);
    EXPECT_LT(early, kGround);
    run_game_seconds(0.5);
    const std::vector<float> done = heights(*ter);
    EXPECT_LT(ter->GetHeight(32, 32), early);
    run_game_seconds(0.6);
    EXPECT_EQ(heights(*ter), done);
}

TEST_F(GroundEffects, AnExplosionItsOwnRadiusAboveTheGroundDigsNothing) {
    struct Case {
        float height;
        bool digs;
    };
    // Collapses are off, so the distance of 4 is not shrunk as in the patch size test. A height
    // equal to it digs nothing, and one unit lower digs.
    for (const Case& c : {Case{4, false}, Case{3, true}}) {
        new_scene();
        ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100);
        settings(false, true);
        const std::vector<float> before = heights(*ter);
        explosion(eng::vec3(0, kGround + c.height, 0), 100, 4, 3);
        run_game_seconds(0.5);
        EXPECT_EQ(!changed_samples(before).empty(), c.digs) << "height " << c.height;
    }
}

TEST_F(GroundEffects, NoCraterWithoutDeformationControllerPositivePowerOrReach) {
    struct Case {
        const char* what;
        bool deform, controller;
        float hit, height;
    };
    // Each case spoils one condition of a setup that otherwise digs: Hit 100, height 1 and
    // distance 6 are the values with which DiggingLastsAThirdOfTheLifetime gets its crater.
    const Case cases[] = {
        {"deformation off", false, true, 100, 1},
        {"no controller", true, false, 100, 1},
        {"pulling", true, true, -100, 1},
        {"out of reach", true, true, 100, 8},
    };
    for (const Case& c : cases) {
        new_scene();
        ter = terrain(65, eng::vec3(64, 100, 64), eng::vec3(-32, 0, -32), kGround / 100, c.controller);
        settings(false, c.deform);
        const std::vector<float> before = heights(*ter);
        explosion(eng::vec3(0, kGround + c.height, 0), c.hit, 6, 3);
        run_game_seconds(0.5);
        EXPECT_TRUE(changed_samples(before).empty()) << c.what;
    }
}

TEST_F(GroundEffects, ShippedDustTemplatesCleanUpAfterThemselves) {
    settings(false, false);
    for (size_t i = 0; i < 4; ++i) {
        // The templates are read through the static SS, so settings has to run first.
        eng::Object* fx = scene().instantiate(*scenesettings::SS->dust[i], eng::vec3(0, 20, 0), eng::quat(1, 0, 0, 0));
        auto* ps = fx->get_component<eng::ParticleSystem>();
        // Falls back to the first child for the ground dust, whose root has no particle system.
        if (!ps) ps = fx->transform().child(0)->object()->get_component<eng::ParticleSystem>();
        // Gives each effect live particles, so this covers more than the removal of an empty
        // effect.
        ps->Emit(50);
    }
    run_game_seconds(3.5);
    EXPECT_TRUE(named("Ground dust").empty());
    EXPECT_TRUE(named("Stone debris").empty());
    EXPECT_TRUE(named("Wood debris").empty());
    EXPECT_TRUE(named("Glass debris").empty());
}

}  // namespace
