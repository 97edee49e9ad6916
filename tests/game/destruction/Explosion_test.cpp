// Explosions: growth of the radius, per-frame destruction and pushing, the removal table,
// force pulses, pulling explosions, and values that are not numbers.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/ExplosionVisual.h"
#include "tests/game/destruction/destruction_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using game::DebrieSet;
using game::Explosion;
using game::scenesettings;

class Blast : public test::DestructionFixture {
protected:
    // The values are filled in before the component's first frame, which is when the explosion
    // reads and scales them. A change made after that frame would miss the scaling.
    Explosion* explosion(const eng::vec3& at, float hit, float distance, float duration, float max_rad_time = 0.1f) {
        eng::Object* o = scene().create_object("Explosion");
        o->set_tag("Explosion");
        o->transform().set_position(at);
        auto* e = o->add_component<Explosion>();
        e->Hit = hit;
        e->distance = distance;
        e->duration = duration;
        e->maxRadTime = max_rad_time;
        return e;
    }
    // A free body (gravity off) of `mass`, optionally tagged as a fragment with a DebrieSet.
    eng::Object* body(const std::string& name, const eng::vec3& at, float mass, bool fragment = false) {
        // The 0.2 box is small next to the distances used here, so the place of a body is nearly
        // the same as the nearest point the blast can reach.
        eng::Object* o = scene().create_object(name);
        o->transform().set_position(at);
        o->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.2f));
        auto* b = o->add_component<eng::Rigidbody>();
        b->set_use_gravity(false);
        if (fragment) {
            o->set_tag("Debries");
            o->add_component<DebrieSet>();
        }
        b->set_mass(mass);
        return o;
    }
};

// Full size is the distance as given, or 0.7 of it with collapses on: 5 becomes 3.5.
TEST_F(Blast, RadiusGrowsToItsFullSizeAfterAFractionOfTheExpansionTime) {
    struct Case {
        bool collapses;
        double frame;
        float full;
    };
    for (const Case& c : {Case{false, 0.0417 / 2, 5}, Case{true, 0.0417 / 2, 3.5f}, Case{false, 0.01, 5}}) {
        new_scene();
        settings(c.collapses);
        frame_time = c.frame;
        Explosion* e = explosion(eng::vec3(0, 50, 0), 0, 5, 1, 0.1f);
        for (int k = 0; k < 8; ++k) {
            run_frames(1);
            // The first frame counts as time zero, so the radius starts at 0.1 whatever the frame
            // length.
            const float elapsed = static_cast<float>(k * c.frame);
            // The growth is linear and 2.4 times faster than the expansion time suggests, so a
            // time of 0.1 is used up after 0.0417 s. With frames of half that, the second frame
            // shows about 2.55 on the way to 5 and the third is full. With frames of 0.01 s it
            // takes until the sixth.
            const float expected = 0.1f + (c.full - 0.1f) * std::min(elapsed / 0.1f * 2.4f, 1.f);
            EXPECT_NEAR(e->current_radius(), expected, 2e-3) << "frame " << k << " collapses " << c.collapses;
        }
        EXPECT_NEAR(e->current_radius(), c.full, 1e-5);
    }
}

TEST_F(Blast, FreeFragmentGetsHalfAgainTheForceOfOtherBodies) {
    settings(false);  // no force pulses, so only the per-frame push acts
    const float m = 0.70710678f;
    eng::Object* piece = body("Piece", eng::vec3(1, 50, 0), m, true);
    eng::Object* crate = body("Crate", eng::vec3(-1, 50, 0), m);
    // t reaches 1 at the second frame (maxRadTime = one frame), where Hit 100 at 50 frames
    // per second pushes with 150 at full radius 10.
    explosion(eng::vec3(0, 50, 0), 100, 10, 1, 0.02f);
    run_frames(3);
    // The push fades linearly with distance: at 1 out of a radius of 10, nine tenths remain.
    const float falloff = 1 - 1.f / 10;
    // Only one push of 0.02 s is in these speeds. The fragment gets 75 on top of the common 150,
    // which gives about 5.73 against 3.82 for the crate.
    EXPECT_NEAR(test::DestructionFixture::velocity_of(piece).x, (75 + 150) * falloff / m * 0.02f, 2e-3);
    EXPECT_NEAR(test::DestructionFixture::velocity_of(crate).x, -150 * falloff / m * 0.02f, 2e-3);
    // A fragment hit by a blast also loses its ability to join others.
    EXPECT_FALSE(piece->get_component<DebrieSet>()->cancolid);
}

TEST_F(Blast, JointedFragmentGetsTheSameForceAsAnyBody) {
    settings(false);
    eng::Object* piece = body("Piece", eng::vec3(1, 50, 0), 1, true);
    eng::Object* anchor = body("Anchor", eng::vec3(1.5f, 50, 0), 1);
    // The joint is what takes the extra half of the force away from the fragment. Its twin mirrors
    // the set-up on the other side without the tag, so equal and opposite speeds mean equal
    // forces.
    piece->add_component<eng::FixedJoint>()->set_connected_body(anchor->get_component<eng::Rigidbody>());
    eng::Object* twin = body("Twin", eng::vec3(-1, 50, 0), 1);
    eng::Object* twin_anchor = body("TwinAnchor", eng::vec3(-1.5f, 50, 0), 1);
    twin->add_component<eng::FixedJoint>()->set_connected_body(twin_anchor->get_component<eng::Rigidbody>());
    explosion(eng::vec3(0, 50, 0), 100, 10, 1, 0.02f);
    run_frames(3);
    EXPECT_NEAR(test::DestructionFixture::velocity_of(piece).x, -test::DestructionFixture::velocity_of(twin).x, 1e-4);
}

TEST_F(Blast, BlocksInsideTheRadiusBreakAndTheirFragmentsAreThrown) {
    ground();
    // The references turn empty once the object is destroyed, so they can be tested after frames
    // have run, where a plain pointer could not.
    eng::Ref<eng::Object> near = block("Near", eng::vec3(1, 0.5f, 0), 0);
    // At a distance of 8 this block is out of reach of a blast of size 4.
    eng::Ref<eng::Object> far = block("Far", eng::vec3(0, 0.5f, 8), 0);
    give_records(near.get(), 3, fragment_template(3));
    give_records(far.get(), 3, fragment_template(3));
    // Lets both blocks get through their joining phase before the blast arrives.
    run_game_seconds(0.3);
    explosion(eng::vec3(0, 0.5f, 0), 200, 4, 0.5f);
    run_frames(3);
    EXPECT_FALSE(near);
    EXPECT_TRUE(far);
    const auto pieces = live_fragments();
    ASSERT_EQ(pieces.size(), 3u);
    run_game_seconds(0.2);
    // The pieces come from a block centred on x = 1 and the blast is at x = 0, so being beyond 1.2
    // means they were thrown outwards.
    for (eng::Object* p : pieces) EXPECT_GT(p->transform().position().x, 1.2f) << p->name();
}

// Pieces of a block the blast breaks are inside it: they do not weld to each other in the next
// step, as the pieces of a block broken by an impact do.
TEST_F(Blast, PiecesOfABlastedBlockDoNotJoin) {
    // The same block is broken once by a blast and once by a direct call. The second run shows
    // that these pieces do weld when nothing forbids it, so the zero in the first run has a
    // meaning.
    for (bool blast : {true, false}) {
        new_scene();
        settings(true, false);
        ground();
        eng::Object* b = block("B", eng::vec3(1, 0.5f, 0), 0);
        give_records(b, 3, fragment_template(3));
        run_game_seconds(0.3);
        if (blast) {
            // With so short an expansion time the radius is full by the second frame, and a Hit of
            // 1 hardly moves the pieces.
            explosion(eng::vec3(0, 0.5f, 0), 1, 4, 0.5f, 0.001f);
            run_frames(2);  // the second frame reaches the block
        } else {
            b->get_component<game::Destructer>()->Dead(false);
        }
        const auto pieces = live_fragments();
        ASSERT_EQ(pieces.size(), 3u);
        // Joints are made from contacts, so the pieces need physics steps before their number says
        // anything.
        run_frames(2);
        size_t joints = 0;
        for (eng::Object* p : pieces) {
            EXPECT_EQ(p->get_component<DebrieSet>()->cancolid, !blast) << p->name();
            for (const auto& c : p->components()) joints += dynamic_cast<eng::FixedJoint*>(c.get()) != nullptr;
        }
        if (blast) EXPECT_EQ(joints, 0u);
        else EXPECT_GT(joints, 0u);
    }
}

TEST_F(Blast, RemovalTableFollowsTheRetentionSetting) {
    // The two ends of the scale involve no chance: at 10 no entry removes, at 0 each one does.
    for (int d : {10, 0}) {
        new_scene();
        scenesettings::debries = d;
        Explosion* e = explosion(eng::vec3(0, 50, 0), 1, 1, 1);
        run_frames(1);
        for (bool entry : e->removal_table()) EXPECT_EQ(entry, d == 0);
    }
    int removed = 0, entries = 0;
    // Fifty tables of 20 entries give 1000 draws, whose share strays from 0.6 by about 0.015 as a
    // rule; the tolerance of 0.06 is four times that. Fixed seeds make the result the same on each
    // run.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        new_scene();
        // The table is filled in the explosion's first frame, so the seed has to be in place
        // before it.
        engine().random().set_seed(seed);
        scenesettings::debries = 3;
        Explosion* e = explosion(eng::vec3(0, 50, 0), 1, 1, 1);
        run_frames(1);
        for (bool entry : e->removal_table()) removed += entry;
        entries += 20;
    }
    // (9 - 3) / 10 of the entries remove.
    EXPECT_NEAR(static_cast<double>(removed) / entries, 0.6, 0.06);
}

TEST_F(Blast, FragmentsUseTheRemovalTableInTurn) {
    // 25 fragments kept at full retention, then the setting drops to 5 before the blast.
    std::vector<eng::Ref<eng::Object>> ring;
    // Neighbours on the circle are about 0.38 apart, more than the diagonal of their boxes, so
    // contacts between them do not disturb the count.
    for (int i = 0; i < 25; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 25;
        ring.push_back(body("Piece", eng::vec3(std::cos(a) * 1.5f, 50, std::sin(a) * 1.5f), 0.3f, true));
    }
    eng::Object* marked = body("Marked", eng::vec3(0, 51.5f, 0), 0.3f, true);
    // The mark holds the retention setting at which a fragment was last judged. At 4 it is already
    // below the new setting of 5, so the blast must pass it over.
    marked->get_component<DebrieSet>()->rand = 4;
    scenesettings::debries = 5;
    Explosion* e = explosion(eng::vec3(0, 50, 0), 1, 4, 1, 0.001f);
    run_frames(1);  // start; the radius is still 0.1
    // Copied before the blast reaches anything, so the expected count is worked out from the table
    // and not from what happened.
    const std::array<bool, 20> table = e->removal_table();
    run_frames(3);
    int expected_removed = 0;
    // The last five pieces use entries 0 to 4 again. The order in which the blast visits the
    // pieces does not matter, as the same 25 entries are used up either way.
    for (int i = 0; i < 25; ++i) expected_removed += table[static_cast<size_t>(i % 20)];
    int removed = 0;
    for (const auto& piece : ring) removed += !piece;
    EXPECT_EQ(removed, expected_removed);
    // 25 entries taken from a table of 20 leave the cursor at 5. It would stand at 6 if the marked
    // fragment had used one.
    EXPECT_EQ(e->removal_cursor(), 5);
    // The marked fragment was already kept at a lower setting: no table entry for it.
    EXPECT_FALSE(marked->destroy_pending());
    EXPECT_EQ(marked->get_component<DebrieSet>()->rand, 4);
    for (eng::Object* o : scene().find_all_with_tag("Debries"))
        if (o != marked) {
            // Survivors take over the current setting as their mark, so they are not judged again
            // while it stays the same.
            EXPECT_EQ(o->get_component<DebrieSet>()->rand, 5);
        }
}

TEST_F(Blast, NoRetentionDissolvesEveryMarkedFragmentInReach) {
    eng::Ref<eng::Object> a = body("A", eng::vec3(1, 50, 0), 0.3f, true);
    eng::Ref<eng::Object> kept = body("Kept", eng::vec3(-1, 50, 0), 0.3f, true);
    // A mark of 0 is not above the setting of 0, so this fragment counts as judged already and
    // stays, even though the table would remove it.
    kept->get_component<DebrieSet>()->rand = 0;
    scenesettings::debries = 0;
    explosion(eng::vec3(0, 50, 0), 1, 4, 1, 0.001f);
    // The first frame starts with a radius of 0.1, which stops short of both fragments; the second
    // reaches them.
    run_frames(2);
    EXPECT_FALSE(a);
    EXPECT_TRUE(kept);
}

TEST_F(Blast, LooseFragmentOfABodyGetsItsOwnBody) {
    scenesettings::NP = true;
    eng::Object* cart = scene().create_object("Cart");
    eng::Object* yard = scene().create_object("Yard");
    cart->transform().set_parent(&yard->transform());
    cart->transform().set_position(eng::vec3(0, 50, 0));
    cart->add_component<eng::Rigidbody>()->set_use_gravity(false);
    // The piece has a collider but no body, so it moves as part of the cart until the blast frees
    // it.
    eng::Object* piece = scene().create_object("Piece", &cart->transform());
    piece->set_tag("Debries");
    piece->transform().set_local_position(eng::vec3(1, 0, 0));
    piece->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.2f));
    explosion(eng::vec3(0, 50, 0), 10, 4, 1, 0.001f);
    run_frames(2);
    auto* b = piece->get_component<eng::Rigidbody>();
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->use_gravity());
    EXPECT_FLOAT_EQ(b->drag(), 0.5f);
    EXPECT_FLOAT_EQ(b->angular_drag(), 0.5f);
    EXPECT_EQ(b->collision_detection(), eng::CollisionDetection::ContinuousSpeculative);
    // It moves up to the cart's own parent; as a child of the cart it would still be carried
    // along.
    EXPECT_EQ(piece->parent(), yard);
}

TEST_F(Blast, LevelMinusOneSparesBlocksAndQuadruplesThePulses) {
    // A heavy free body barely moves, so its velocity adds up the pushes it got.
    struct Run {
        int type;
        bool collapses;
        float distance;
    };
    // Returns the crate's final speed along x, and checks on the way that the block on the other
    // side survives at level -1 only. The surviving block must have been pushed away from the
    // centre like any other body.
    auto pushed = [&](const Run& r) {
        new_scene();
        settings(r.collapses);
        scenesettings::type = r.type;
        eng::Object* crate = body("Crate", eng::vec3(1, 50, 0), 1000);
        eng::Ref<eng::Object> b = block("Block", eng::vec3(-1, 50, 0), 0);
        b->add_component<eng::Rigidbody>()->set_use_gravity(false);
        give_records(b.get(), 3, fragment_template(2));
        explosion(eng::vec3(0, 50, 0), 100, r.distance, 1, 0.05f);
        run_frames(20);
        EXPECT_EQ(static_cast<bool>(b), r.type == -1) << "type " << r.type;
        if (b && r.type == -1) {
            EXPECT_LT(b->transform().position().x, -1.01f);
        }
        return test::DestructionFixture::velocity_of(crate).x;
    };
    // Without collapses the distance is not scaled, so 3.5 stands in for the 5 * 0.7 of the other
    // two runs. This part is subtracted from both, leaving the pulses alone to be compared.
    const float per_frame = pushed({0, false, 3.5f});  // no pulses; same radius as with collapses
    const float normal = pushed({0, true, 5});
    const float indestructible = pushed({-1, true, 5});
    // Makes sure the normal run contains pulses, since their share is the divisor in the next
    // check.
    ASSERT_GT(normal - per_frame, 1e-4);
    EXPECT_NEAR((indestructible - per_frame) / (normal - per_frame), 4, 0.05);
}

TEST_F(Blast, PullingExplosionDestroysOnlyThroughItsPulses) {
    settings(false);
    // Steps of 1/32 s add up exactly, so the pulses fall on known frames.
    frame_time = 1.0 / 32;
    // One physics step per frame lets the test count pulses in frames.
    engine().time().set_fixed_step(1.f / 32);
    eng::Object* first = block("First", eng::vec3(1, 50, 0), 0);
    first->add_component<eng::Rigidbody>()->set_use_gravity(false);
    give_records(first, 3, fragment_template(2));
    const eng::Ref<eng::Object> first_ref(first);
    run_frames(1);
    explosion(eng::vec3(0, 50, 0), -50, 4, 5, 0.001f);
    run_frames(2);  // start, then one more physics step
    EXPECT_TRUE(first_ref);
    run_frames(1);  // two physics steps after the start
    EXPECT_FALSE(first_ref) << "destroyed by the first pulse";
    // Placed after the first pulse and well within the full radius. If a pulling explosion also
    // destroyed on each frame, this block would go at once; it has to last four frames until the
    // next pulse.
    eng::Object* second = block("Second", eng::vec3(-1, 50, 0), 0);
    second->add_component<eng::Rigidbody>()->set_use_gravity(false);
    give_records(second, 3, fragment_template(2));
    const eng::Ref<eng::Object> second_ref(second);
    for (int i = 0; i < 4; ++i) {
        run_frames(1);
        EXPECT_TRUE(second_ref) << "frame " << i;
    }
    run_frames(1);  // five steps after the first pulse
    EXPECT_FALSE(second_ref);
}

TEST_F(Blast, PullingExplosionDrawsBodiesIn) {
    settings(false);
    eng::Object* crate = body("Crate", eng::vec3(1, 50, 0), 1);
    explosion(eng::vec3(0, 50, 0), -50, 4, 5, 0.01f);
    run_frames(10);
    // The crate stands on the positive side, so a negative speed means it moves towards the
    // centre.
    EXPECT_LT(test::DestructionFixture::velocity_of(crate).x, 0);
}

TEST_F(Blast, ValuesThatAreNotNumbersDoNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float hit, distance, duration, max_rad_time;
    };
    // Each case spoils a single value, and infinities are refused just like NaN.
    for (const Case& c : {Case{nan, 4, 1, 0.1f}, Case{100, inf, 1, 0.1f}, Case{100, 4, nan, 0.1f},
                          Case{100, 4, 1, -inf}}) {
        new_scene();
        // The block covers the blast's centre, so even the starting radius of 0.1 would break it
        // if the explosion acted.
        eng::Ref<eng::Object> b = block("Block", eng::vec3(0.5f, 50, 0), 0);
        b->add_component<eng::Rigidbody>()->set_use_gravity(false);
        give_records(b.get(), 3, fragment_template(2));
        test::LogRecorder log;
        explosion(eng::vec3(0, 50, 0), c.hit, c.distance, c.duration, c.max_rad_time);
        run_frames(5);
        EXPECT_TRUE(b);
        EXPECT_FALSE(b->destroy_pending());
        // The refused explosion also removes its own object instead of staying in the scene.
        EXPECT_EQ(scene().find_path("/Explosion"), nullptr);
        EXPECT_TRUE(log.contains("not made of numbers"));
        EXPECT_NEAR(test::DestructionFixture::velocity_of(b.get()).x, 0, 1e-6);
    }
}

TEST_F(Blast, ARepeatedExplosionOfNonNumbersWarnsOnceWithACount) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    test::LogRecorder log;
    for (int frame = 0; frame < 100; ++frame) {
        // 50 explosions in each of 100 frames make the 5000 that the final message must report.
        for (int i = 0; i < 50; ++i) explosion(eng::vec3(0, 50, 0), nan, 4, 1);
        run_frames(1);
    }
    // The total must be written out before the lines are examined, as it is expected in the last
    // one.
    eng::log_flush_repeats();
    EXPECT_LE(log.lines.size(), 5u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("not made of numbers; it does nothing (repeated 5000 times)"), std::string::npos)
        << log.lines.back();
}

TEST_F(Blast, ZeroDurationActsForOneFrame) {
    eng::Ref<eng::Object> b = block("Block", eng::vec3(0, 50, 0), 0);
    b->add_component<eng::Rigidbody>()->set_use_gravity(false);
    give_records(b.get(), 3, fragment_template(2));
    // Gives the block its own first frame, so that it is ready before the explosion arrives.
    run_frames(1);
    explosion(eng::vec3(0, 50, 0), 10, 4, 0);
    run_frames(1);
    EXPECT_EQ(scene().find_path("/Explosion"), nullptr);
    EXPECT_FALSE(b);  // the radius of 0.1 at the centre reaches the block
}

TEST_F(Blast, PowerIsScaledByTheLevelMultiplier) {
    scenesettings* s = settings();
    s->ExplMult = 2.5f;
    Explosion* e = explosion(eng::vec3(0, 50, 0), 40, 4, 1);
    run_frames(1);
    // Both values are changed in place in the first frame: 40 * 2.5 gives 100, while the distance
    // takes only the 0.7 for collapses and not the multiplier.
    EXPECT_FLOAT_EQ(e->Hit, 100);
    EXPECT_FLOAT_EQ(e->distance, 4 * 0.7f);
}

TEST_F(Blast, VisualDropsSmokeAndLightsThatAreSwitchedOff) {
    struct Case {
        bool smoke, light;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        new_scene();
        scenesettings* s = settings();
        s->Smoke = c.smoke;
        s->Light = c.light;
        eng::Object* fx = scene().create_object("Effect");
        eng::Ref<eng::Object> smoke = scene().create_object("Smoke", &fx->transform());
        eng::Ref<eng::Object> light = scene().create_object("Light", &fx->transform());
        auto* v = fx->add_component<game::ExplosionVisual>();
        v->smokeObj = {smoke};
        // The null entry checks that a gap in the list is passed over.
        v->lightObj = {light, nullptr};
        run_frames(1);
        EXPECT_EQ(static_cast<bool>(smoke), c.smoke);
        EXPECT_EQ(static_cast<bool>(light), c.light);
    }
}

}  // namespace
