// Fragments: retention draws and marks, mass by detail level, hold factors, the joining
// phase and its break forces, and letting go on the ground.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Debries.h"
#include "game/destruction/Destructer.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

using game::DebrieSet;
using game::scenesettings;

// Checks what a fragment does from its creation until it lets go: whether it is kept, its mass and
// hold factor, and the joints it makes while joining. The helpers build a fragment template and
// instantiate it, and the results of the creation step can be read at once, before a frame runs.
// The retention setting and detail level are static members of scenesettings, shared by the tests,
// so each test sets the one it depends on before it spawns. Joints appear only after physics
// steps, and this helper counts those still enabled, because a released joint is disabled first
// and removed later.
std::vector<eng::FixedJoint*> enabled_joints_of(eng::Object* o) {
    std::vector<eng::FixedJoint*> out;
    for (const auto& c : o->components())
        if (auto* j = dynamic_cast<eng::FixedJoint*>(c.get()); j && j->enabled()) out.push_back(j);
    return out;
}

class Fragment : public test::DestructionFixture {
protected:
    // A fragment template with a DebrieSet already on it, so that its creation step sees
    // the template's own rand and join type.
    eng::Object* piece_template(int rand = 10, int join_type = -1, float size = 0.5f) {
        eng::Object* t = engine().templates().create("Piece");
        t->set_tag("Debries");
        t->add_component<eng::BoxCollider>()->set_size(eng::vec3(size));
        auto* d = t->add_component<DebrieSet>();
        // A mark of 10 stands for a fragment that has not been through a draw: it is above the
        // settings from 0 to 9, so each of those makes it draw.
        d->rand = rand;
        d->joinType = join_type;
        return t;
    }
    eng::Object* spawn(eng::Object* t, const eng::vec3& at, eng::Object* parent = nullptr) {
        return scene().instantiate(*t, at, eng::quat(1, 0, 0, 0), parent ? &parent->transform() : nullptr);
    }
};

TEST_F(Fragment, RetentionAtTheEndsKeepsOrDissolvesEveryFragment) {
    eng::Object* dust = engine().templates().create("Dust");
    scenesettings* s = settings();
    s->dust = {nullptr, dust, nullptr};
    // The two ends do not depend on chance: 10 keeps each of the 20 fragments and 0 dissolves each
    // of them. The mark stays 10 in both cases, unlike after a real draw.
    for (int d : {10, 0}) {
        scenesettings::debries = d;
        for (int i = 0; i < 20; ++i) {
            eng::Object* f = spawn(piece_template(), eng::vec3(static_cast<float>(i), 5, 0));
            EXPECT_EQ(f->destroy_pending(), d == 0);
            EXPECT_EQ(f->get_component<DebrieSet>()->rand, 10);
        }
    }
    // Each dissolved fragment left a dust puff where it was.
    int puffs = 0;
    for (eng::Object* o : scene().objects())
        if (o->name() == "Dust") {
            ++puffs;
            EXPECT_NEAR(o->transform().position().y, 5, 1e-5);
        }
    EXPECT_EQ(puffs, 20);
    // Fragments removed before their first frame leave nothing behind that still waits to start.
    run_frames(2);
    EXPECT_EQ(live_fragments().size(), 20u);
}

TEST_F(Fragment, RetentionMarkSparesANewDraw) {
    struct Case {
        int setting, mark;
        bool draws;
    };
    // A draw happens when the setting is below the mark. 5 and 7 against a mark of 5 spare it,
    // while 4 against 5 and 9 against 10 do not.
    for (const Case& c : {Case{5, 5, false}, Case{7, 5, false}, Case{4, 5, true}, Case{9, 10, true}}) {
        scenesettings::debries = c.setting;
        engine().random().set_seed(7);
        // A second generator with the same seed shows whether the spawn used a random number: if
        // it did, the engine's generator is ahead and the next numbers differ. Both are seeded
        // afresh for each case because the comparison itself moves them on.
        eng::Random reference(7);
        eng::Object* f = spawn(piece_template(c.mark), eng::vec3(0, 5, 0));
        const bool drew = engine().random().next_u32() != reference.next_u32();
        EXPECT_EQ(drew, c.draws) << "setting " << c.setting << " mark " << c.mark;
        if (!c.draws) {
            EXPECT_FALSE(f->destroy_pending());
            EXPECT_EQ(f->get_component<DebrieSet>()->rand, c.mark);
        }
    }
}

TEST_F(Fragment, FirstDrawKeepsTenthsAndMarksTheKeptOnes) {
    for (int d : {1, 4, 8}) {
        scenesettings::debries = d;
        int kept = 0;
        const int n = 2000;
        eng::Object* t = piece_template();
        for (int i = 0; i < n; ++i) {
            // Pieces half a unit wide are placed one unit apart, so they do not overlap.
            eng::Object* f = spawn(t, eng::vec3(0, static_cast<float>(-100 - i), 0));
            if (f->destroy_pending()) continue;
            ++kept;
            EXPECT_EQ(f->get_component<DebrieSet>()->rand, d);
        }
        // The draw keeps d + 1 of ten values: 400, 1000 and 1800 of 2000 for the settings 1, 4 and
        // 8. The margin is four times the root of the expected count, 80 for 400, which is wider
        // than four standard deviations of such a draw.
        const double expected = n * (d + 1) / 10.0;
        EXPECT_NEAR(kept, expected, 4 * std::sqrt(expected)) << "debries " << d;
        run_frames(1);  // clear them out
        // The kept pieces are destroyed and a frame is run, so they do not pile up over the three
        // rounds.
        for (eng::Object* f : live_fragments()) scene().destroy(f);
        run_frames(1);
    }
}

TEST_F(Fragment, MassFollowsTheDetailLevel) {
    // The values follow 1 / sqrt(2 * (type + 1)): 0.7071 for level 0, 0.5 for 1 and 0.2887 for 5.
    // Level -1 counts as 0. The array starts at level -1, hence the index type + 1.
    const float expected[] = {0.7071f, 0.7071f, 0.5f, 0.4082f, 0.3536f, 0.3162f, 0.2887f};
    for (int type = -1; type <= 5; ++type) {
        scenesettings::type = type;
        eng::Object* f = spawn(piece_template(), eng::vec3(0, 5, 0));
        EXPECT_NEAR(f->get_component<eng::Rigidbody>()->mass(), expected[type + 1], 1e-4) << "type " << type;
        EXPECT_NEAR(f->get_component<DebrieSet>()->mass_factor(), expected[type + 1], 1e-4);
    }
}

TEST_F(Fragment, HoldFactorComesFromTheJoinTypeAtCreation) {
    struct Case {
        int join_type, type;
        float cf;
    };
    // The factor is one for the join type times one for the level. Join type 0 gives 1.5 and 1
    // gives 0.5; -1, 5 and 9 give 1. Level 0 gives 0.75, so the first two cases are 1.5 * 0.75 =
    // 1.125 and 0.5 * 0.75 = 0.375.
    for (const Case& c : {Case{0, 0, 1.125f}, Case{1, 0, 0.375f}, Case{9, 1, 0.82f}, Case{-1, 2, 0.95f},
                          Case{5, 0, 0.75f}, Case{0, 5, 1.5f}}) {
        scenesettings::type = c.type;
        eng::Object* f = spawn(piece_template(10, c.join_type), eng::vec3(0, 5, 0));
        EXPECT_NEAR(f->get_component<DebrieSet>()->hold(), c.cf, 1e-5) << c.join_type << " at " << c.type;
    }
}

// A one-piece fragment set next to a standing stone block: the piece of the broken block
// welds itself to the neighbour with the block-partner strength.
TEST_F(Fragment, BreakForcesAgainstABlockLieInTheirRange) {
    eng::Object* one = engine().templates().create("One");
    eng::Object* p = one->scene().create_object("Piece", &one->transform());
    p->set_tag("Debries");
    p->add_component<eng::BoxCollider>()->set_size(eng::vec3(1));
    int joints = 0;
    // The strengths are random, so the break is repeated in a new scene to see more than one draw.
    for (int round = 0; round < 8; ++round) {
        new_scene();
        eng::Object* a = block("A", eng::vec3(-0.501f, 5, 0), 0);
        eng::Object* b = block("B", eng::vec3(0.501f, 5, 0), 0);
        // The neighbour needs enough hit points to stay standing, as the pieces weld to its body.
        b->get_component<game::Destructer>()->hp = 1e6f;
        give_records(a, 3, one);
        run_game_seconds(0.2);
        a->get_component<game::Destructer>()->Dead(false);
        run_physics_steps(2);
        for (eng::Object* f : live_fragments())
            for (eng::FixedJoint* j : enabled_joints_of(f)) {
                ASSERT_EQ(j->connected_body().get(), b->get_component<eng::Rigidbody>());
                for (float v : {j->break_force(), j->break_torque()}) {
                    // 80 * 0.75 * 0.7071 is about 42.4, so the draw from 0.7 to 1.3 gives forces
                    // between about 29.7 and 55.2.
                    EXPECT_GE(v, 0.7f * 80 * 0.75f * 0.70710678f - 1e-3);
                    EXPECT_LE(v, 1.3f * 80 * 0.75f * 0.70710678f + 1e-3);
                }
                // Force and torque each have a draw of their own; one number used for both would
                // make them equal.
                EXPECT_NE(j->break_force(), j->break_torque());
                ++joints;
            }
    }
    // The checks above sit inside loops over the joints found and would pass with none, so at
    // least one has to have been made.
    EXPECT_GT(joints, 0);
}

TEST_F(Fragment, WoodFragmentsJoinOnlyUnderTheSameParent) {
    for (bool same : {true, false}) {
        new_scene();
        eng::Object* left = scene().create_object("Left");
        eng::Object* right = same ? left : scene().create_object("Right");
        eng::Object* t = piece_template(10, 1);
        // With a width of 0.5 the pieces face each other over a gap of 0.002, close enough to
        // count as touching.
        eng::Object* a = spawn(t, eng::vec3(-0.251f, 5, 0), left);
        eng::Object* b = spawn(t, eng::vec3(0.251f, 5, 0), right);
        run_physics_steps(2);
        // Each of the two makes its own joint to the other, so a pair is held by two joints.
        EXPECT_EQ(enabled_joints_of(a).size(), same ? 1u : 0u);
        EXPECT_EQ(enabled_joints_of(b).size(), same ? 1u : 0u);
        for (eng::FixedJoint* j : enabled_joints_of(a)) {
            // Fragment partners: [0.25, 2] x 30 x cf (wood 0.5 x level 0.75) x mass 0.7071.
            EXPECT_GE(j->break_force(), 0.25f * 30 * 0.375f * 0.70710678f - 1e-4);
            EXPECT_LE(j->break_force(), 2.f * 30 * 0.375f * 0.70710678f + 1e-4);
        }
    }
}

TEST_F(Fragment, JoiningLastsAFifthOfARealSecond) {
    for (float scale : {1.f, 0.5f}) {
        new_scene();
        engine().time().set_scale(scale);
        eng::Object* f = spawn(piece_template(), eng::vec3(0, 50, 0));
        f->get_component<eng::Rigidbody>()->set_use_gravity(false);
        // The phase lasts 0.2 s, so the checks fall at 0.17 and 0.23. Counted in game time at half
        // speed, only 0.115 s would have passed by the second check and the fragment would still
        // be joining.
        run_real_seconds(0.17);
        EXPECT_TRUE(f->get_component<DebrieSet>()->cancolid) << "scale " << scale;
        run_real_seconds(0.06);
        EXPECT_FALSE(f->get_component<DebrieSet>()->cancolid) << "scale " << scale;
    }
}

TEST_F(Fragment, GroundTakesOneJointPerContactAfterJoining) {
    ground();
    eng::Object* f = spawn(piece_template(), eng::vec3(0, 1, 0));
    eng::Object* anchor = scene().create_object("Anchor");
    anchor->transform().set_position(eng::vec3(5, 5, 0));
    auto* anchor_body = anchor->add_component<eng::Rigidbody>();
    anchor_body->set_use_gravity(false);
    anchor_body->set_is_kinematic(true);
    // Two joints to a fixed body make it visible that one contact releases one joint and not both.
    for (int i = 0; i < 2; ++i) {
        auto* j = f->add_component<eng::FixedJoint>();
        j->set_connected_body(anchor_body);
    }
    // Ends the joining phase by hand, since ground contacts release joints only after it. No
    // physics step runs, so the two contacts below are the only ones.
    f->get_component<DebrieSet>()->cancolid = false;
    eng::Collision touch;
    touch.gameObject = scene().find_path("/Ground");
    f->get_component<DebrieSet>()->OnCollisionEnter(touch);
    EXPECT_EQ(enabled_joints_of(f).size(), 1u);
    f->get_component<DebrieSet>()->OnCollisionEnter(touch);
    EXPECT_TRUE(enabled_joints_of(f).empty());
    // A released joint is only disabled at first; the component is gone after the next frame.
    run_frames(1);
    EXPECT_EQ(f->get_component<eng::FixedJoint>(), nullptr);
}

TEST_F(Fragment, WithoutCollapsesATouchedFragmentLosesItsBody) {
    // Turns collapses off for this scene. The two pieces are placed to touch, and the contact then
    // takes the body away instead of making joints.
    settings(false);
    eng::Object* a = spawn(piece_template(10, 0), eng::vec3(-0.251f, 5, 0));
    spawn(piece_template(10, 0), eng::vec3(0.251f, 5, 0));
    run_physics_steps(1);
    run_frames(1);
    EXPECT_EQ(a->get_component<eng::Rigidbody>(), nullptr);
    EXPECT_TRUE(enabled_joints_of(a).empty());
}

TEST_F(Fragment, DebriesSwapsItsObjectForTheTemplate) {
    eng::Object* t = fragment_template(3);
    eng::Object* o = scene().create_object("Crate");
    o->transform().set_pose(eng::vec3(1, 2, 3), eng::euler(0, 90, 0));
    o->add_component<game::Debries>()->debries = t;
    o->get_component<game::Debries>()->Dead();
    EXPECT_TRUE(o->destroy_pending());
    // The replacement is in the scene as soon as Dead returns, while the old object is still only
    // waiting to be destroyed. It must take over the crate's position.
    eng::Object* made = scene().find_path("/Pieces");
    ASSERT_TRUE(made);
    EXPECT_NEAR(glm::length(made->transform().position() - eng::vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_EQ(made->transform().child_count(), 3);
}

}  // namespace

namespace {

// Shipped cubes broken at the finest and the coarsest level: once joining ends the small pieces
// skip each other, pieces of a coarse set collide with everything.
TEST_F(Fragment, SmallShippedPiecesAreFineDebris) {
    struct Case {
        int type;
        bool fine;  // every piece at that level
    };
    for (const Case& c : {Case{5, true}, Case{0, false}}) {
        new_scene();
        settings();
        scenesettings::type = c.type;
        eng::Object* cube = engine().templates().get("templates/blocks/stone_cube.json");
        eng::Object* block = scene().instantiate(*cube, eng::vec3(0, 5, 0), eng::quat(1, 0, 0, 0));
        run_frames(1);
        block->get_component<game::Destructer>()->Dead(false);
        // The pieces are listed once, right after the break, so both counts below are about the
        // same set.
        const std::vector<eng::Object*> pieces = live_fragments();
        ASSERT_FALSE(pieces.empty());
        const auto fine = [&] {
            int n = 0;
            for (eng::Object* p : pieces) n += p->get_component<eng::Rigidbody>()->fine_debris();
            return n;
        };
        // While they join they touch, and may weld to, each other.
        EXPECT_EQ(fine(), 0);
        // One second is well past the 0.2 s of joining, after which a piece may be marked as fine.
        run_game_seconds(1);
        // Three quarters is enough because the pieces of a set differ in size. The division rounds
        // down, so 10 pieces need 7.
        if (c.fine) EXPECT_GE(fine(), static_cast<int>(pieces.size()) * 3 / 4) << "of " << pieces.size();
        else EXPECT_EQ(fine(), 0);
    }
}

}  // namespace
