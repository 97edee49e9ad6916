// Charges: contact, fuse and detonator set a charge off once; sound, smoke, visual and the
// explosion object it creates, with the four values in place before the explosion starts.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Explosion.h"
#include "game/weapons/Charge.h"
#include "game/weapons/SLite.h"
#include "tests/game/weapons/weapons_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using game::Charge;
using game::scenesettings;

// Tests set a charge off by contact, by fuse or by calling Dead(), then look at the objects left
// in the scene. Dead() creates its explosion within the call, so it can be counted at once, while
// the removal of the charge waits for the end of the frame.
class Charges : public test::WeaponsFixture {
protected:
    // Explosion components of live objects, in creation order.
    std::vector<game::Explosion*> explosions() {
        std::vector<game::Explosion*> out;
        // Objects already marked for removal stay in the scene until the frame ends, so they are
        // left out here.
        for (eng::Object* o : scene().objects())
            if (auto* e = o->get_component<game::Explosion>(); e && !o->destroy_pending()) out.push_back(e);
        return out;
    }
    // The quarter turn about y points the charge's local +z along world +x, so a position that
    // ignored the rotation would show up as wrong.
    eng::Object* spawn_charge(eng::Object* t, const eng::vec3& at = eng::vec3(0, 5, 0)) {
        return scene().instantiate(*t, at, eng::euler(0, 90, 0));
    }
};

TEST_F(Charges, ContactSetsItOffOnceWithItsOwnValues) {
    ground();
    eng::Object* t = charge_template("Grenade", true, true);
    eng::Object* g = spawn_charge(t, eng::vec3(0, 1, 0));
    // The reference turns empty when the object is removed, so it can be tested after that, when
    // the plain pointer must no longer be used.
    eng::Ref<eng::Object> alive(g);
    // Gives the fall at most 120 frames, about 2 s. A charge that never goes off then fails the
    // next check instead of looping for ever.
    for (int i = 0; i < 120 && alive; ++i) run_frames(1);
    EXPECT_FALSE(alive);
    const auto booms = explosions();
    // This has to stop the test on failure, because the first element is read right after it.
    ASSERT_EQ(booms.size(), 1u);
    game::Explosion* e = booms[0];
    EXPECT_EQ(e->object()->tag(), "Explosion");
    EXPECT_FLOAT_EQ(e->Hit, 40);  // multiplier 1 without a settings component
    EXPECT_FLOAT_EQ(e->duration, 0.5f);
    EXPECT_FLOAT_EQ(e->maxRadTime, 0.3f);
    EXPECT_FLOAT_EQ(e->distance, 2 * 0.7f);  // collapses on without settings: the radius shrinks at the start
    // Made at the charge's own position where it touched the ground.
    EXPECT_NEAR(e->transform().position().y, 0.1f, 0.1f);
}

TEST_F(Charges, ValuesAreInPlaceBeforeTheExplosionStarts) {
    settings();  // multiplier 1, collapses off: the start keeps the radius and multiplies Hit by 1
    // The component behind SS comes from settings(), so this line has to follow it.
    scenesettings::SS->ExplMult = 2;
    eng::Object* t = charge_template("Charge", false, false);
    t->get_component<Charge>()->ForceExplosion = explosion_template();
    Charge* c = spawn_charge(t)->get_component<Charge>();
    c->Dead();
    // Dead() has made the explosion, and this frame runs its start step. Had the charge's values
    // been written only afterwards, the step would have multiplied some other Hit and 80 would not
    // come out.
    run_frames(1);
    const auto booms = explosions();
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_FLOAT_EQ(booms[0]->Hit, 80);  // 40 x ExplMult 2: the start step read the charge's power
    // The full radius of 2; the contact test, which has collapses on, gets 1.4 from the same
    // value.
    EXPECT_FLOAT_EQ(booms[0]->distance, 2);
    EXPECT_FLOAT_EQ(booms[0]->duration, 0.5f);
    EXPECT_FLOAT_EQ(booms[0]->maxRadTime, 0.3f);
}

TEST_F(Charges, TouchedInTheFrameItsFuseRunsOutExplodesOnce) {
    ground();
    eng::Object* t = charge_template("Grenade", true, true);
    // The fuse runs out in the first frame, whose physics step finds the box resting in the ground.
    t->get_component<Charge>()->LifeTime = 1e-4f;
    Charge* c = spawn_charge(t, eng::vec3(0, 0.05f, 0))->get_component<Charge>();
    (void)c;
    run_frames(1);
    EXPECT_EQ(explosions().size(), 1u);
    // An explosion lasts 0.5 s here, about 30 frames, so a second one made in these five frames
    // would still be counted beside the first.
    run_frames(5);
    EXPECT_EQ(explosions().size(), 1u);
}

TEST_F(Charges, DetonatorAfterDetonationDoesNothingMore) {
    eng::Object* t = charge_template("Charge", false, false);
    Charge* c = spawn_charge(t)->get_component<Charge>();
    c->Dead();
    // The charge is disarmed within the call itself, before its object is removed; that is what
    // turns the next two calls into no-ops.
    EXPECT_FALSE(c->armed());
    c->Dead();
    c->DeadT();
    // Counted before the frame ends and again two frames later, so an explosion made late would be
    // noticed too.
    EXPECT_EQ(explosions().size(), 1u);
    run_frames(2);
    EXPECT_EQ(explosions().size(), 1u);
}

TEST_F(Charges, FuseSetsItOffAfterLifeTime) {
    eng::Object* t = charge_template("Fused", true, true);
    // Without gravity the charge stays at height 5 and touches nothing, which leaves the fuse as
    // the only thing that can set it off.
    t->get_component<eng::Rigidbody>()->set_use_gravity(false);
    t->get_component<Charge>()->LifeTime = 0.5f;
    eng::Object* c = spawn_charge(t);
    eng::Ref<eng::Object> alive(c);
    // About 27 frames of the 30 that the fuse takes.
    run_game_seconds(0.45);
    EXPECT_TRUE(c->get_component<Charge>()->armed());
    // The fuse's frame: the call comes after the frame's updates, the removal at its end.
    for (int i = 0; i < 10 && alive && alive->get_component<Charge>()->armed(); ++i) {
        // The clock is read before the frame, because the charge is found missing only after it.
        // Adding one frame gives the time at which it went off, which may differ from 0.5 s by a
        // frame at most.
        const double before = engine().time().frame_game();
        run_frames(1);
        if (!alive) {
            EXPECT_NEAR(before + frame_time, 0.5, frame_time);
        }
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(explosions().size(), 1u);
}

TEST_F(Charges, WithoutLifeTimeItNeverGoesOffByItself) {
    // Zero and negative values both mean that there is no fuse, not one that has already run out.
    for (float fuse : {0.f, -1.f}) {
        new_scene();
        eng::Object* t = charge_template("Placed", false, false);
        t->get_component<Charge>()->LifeTime = fuse;
        Charge* c = spawn_charge(t)->get_component<Charge>();
        run_game_seconds(3);
        EXPECT_TRUE(c->armed()) << fuse;
        EXPECT_TRUE(explosions().empty()) << fuse;
    }
}

TEST_F(Charges, SoundSmokeVisualAndExplosionAppearAtTheSpawnPoint) {
    settings();
    eng::Object* t = charge_template("Rocket", false, false);
    // The point and the trail are made in the template's own scene as children of the template, so
    // that the copy gets its own pair and its fields refer to those.
    eng::Object* point = t->scene().create_object("Nose", &t->transform());
    point->transform().set_local_position(eng::vec3(0, 0, 1));
    eng::Object* trail = t->scene().create_object("Trail", &t->transform());
    auto* c = t->get_component<Charge>();
    c->spawn = point;
    c->smoke = trail;
    c->exsound = plain_template("Bang");
    c->Explosion = plain_template("Fireball");
    c->ForceExplosion = explosion_template();

    // Rotated 90 degrees about y: the nose (local +z) is at world +x.
    eng::Object* rocket = spawn_charge(t, eng::vec3(0, 5, 0));
    // The trail is the second child, after the nose. It has to be fetched before Dead(), which
    // takes it out of the charge's children.
    eng::Object* copy_trail = rocket->transform().child(1)->object();
    rocket->get_component<Charge>()->Dead();
    // The nose lies 1 along local +z. The quarter turn makes that +x, so from (0, 5, 0) it comes
    // to (1, 5, 0).
    const eng::vec3 nose(1, 5, 0);
    ASSERT_EQ(live_named("Bang").size(), 1u);
    EXPECT_NEAR(glm::distance(live_named("Bang")[0]->transform().position(), nose), 0, 1e-5);
    ASSERT_EQ(live_named("Fireball").size(), 1u);
    EXPECT_EQ(live_named("Fireball")[0]->tag(), "Explosion");
    EXPECT_NEAR(glm::distance(live_named("Fireball")[0]->transform().position(), nose), 0, 1e-5);
    ASSERT_EQ(explosions().size(), 1u);
    EXPECT_NEAR(glm::distance(explosions()[0]->transform().position(), nose), 0, 1e-5);
    // The trail left the charge and outlives it.
    EXPECT_EQ(copy_trail->parent(), nullptr);
    EXPECT_FALSE(copy_trail->destroy_pending());

    eng::Ref<eng::Object> sound(live_named("Bang")[0]);
    eng::Ref<eng::Object> smoke(copy_trail);
    // The three runs add up to 0.45, 0.55 and 0.85 s after the detonation, on either side of the
    // sound's 0.5 s and past the smoke's 0.8 s.
    run_game_seconds(0.45);
    EXPECT_TRUE(sound);
    EXPECT_TRUE(smoke);
    run_game_seconds(0.1);
    EXPECT_FALSE(sound);  // 0.5 s
    EXPECT_TRUE(smoke);
    run_game_seconds(0.3);
    EXPECT_FALSE(smoke);  // 0.8 s
}

TEST_F(Charges, WithVisualExplosionsOffOnlyTheForceExplosionIsMade) {
    // This switch is static, so it can be set without a settings component in the scene.
    scenesettings::explosion = 0;
    eng::Object* t = charge_template("Charge", false, false);
    t->get_component<Charge>()->Explosion = plain_template("Fireball");
    spawn_charge(t)->get_component<Charge>()->Dead();
    EXPECT_TRUE(live_named("Fireball").empty());
    EXPECT_EQ(explosions().size(), 1u);
}

TEST_F(Charges, WithSmokeOffTheTrailGoesAtCreationAndNothingLingers) {
    settings(false);
    eng::Object* t = charge_template("Rocket", false, false);
    eng::Object* trail = t->scene().create_object("Trail", &t->transform());
    t->get_component<Charge>()->smoke = trail;
    eng::Object* rocket = spawn_charge(t);
    // The trail is the only child here, hence index 0. The reference follows it past its removal.
    eng::Ref<eng::Object> copy_trail(rocket->transform().child(0)->object());
    // Already marked when the instantiation returns, before any frame has run.
    EXPECT_TRUE(copy_trail->destroy_pending());
    run_frames(1);
    EXPECT_FALSE(copy_trail);
    // By now the trail is gone, so the detonation has to cope with a smoke object that no longer
    // exists.
    rocket->get_component<Charge>()->Dead();
    EXPECT_TRUE(live_named("Trail").empty());
}

TEST_F(Charges, WithoutForceExplosionItsOwnExplosionIsMadeAtItsOwnPosition) {
    eng::Object* t = charge_template("Charge", false, false);
    eng::Object* point = t->scene().create_object("Offset", &t->transform());
    // The point is 3 above the charge to tell the two positions apart: the charge's own explosion
    // must appear at (2, 1, 0), not at (2, 4, 0).
    point->transform().set_local_position(eng::vec3(0, 3, 0));
    t->get_component<Charge>()->spawn = point;
    // A negative force has to reach Hit with its sign kept.
    t->get_component<Charge>()->force = -25;
    spawn_charge(t, eng::vec3(2, 1, 0))->get_component<Charge>()->Dead();
    const auto booms = explosions();
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_EQ(booms[0]->object()->tag(), "Explosion");
    EXPECT_NEAR(glm::distance(booms[0]->transform().position(), eng::vec3(2, 1, 0)), 0, 1e-5);
    EXPECT_FLOAT_EQ(booms[0]->Hit, -25);
    EXPECT_FLOAT_EQ(booms[0]->distance, 2);
    EXPECT_FLOAT_EQ(booms[0]->duration, 0.5f);
    EXPECT_FLOAT_EQ(booms[0]->maxRadTime, 0.3f);
}

TEST_F(Charges, VisualIsScaledBySizerTimesItsOwnXScale) {
    eng::Object* t = charge_template("Charge", false, false);
    eng::Object* visual = plain_template("Fireball");
    // The three scales differ to show that only x is used: 1.5 x 2 gives 3 on each axis, where
    // scaling them separately would give 3, 7.5 and 10.5.
    visual->transform().set_local_scale(eng::vec3(2, 5, 7));
    t->get_component<Charge>()->Explosion = visual;
    t->get_component<Charge>()->sizer = 1.5f;
    spawn_charge(t)->get_component<Charge>()->Dead();
    ASSERT_EQ(live_named("Fireball").size(), 1u);
    const eng::vec3 s = live_named("Fireball")[0]->transform().local_scale();
    EXPECT_FLOAT_EQ(s.x, 3);
    EXPECT_FLOAT_EQ(s.y, 3);
    EXPECT_FLOAT_EQ(s.z, 3);
}

TEST_F(Charges, ForceExplosionWithoutExplosionComponentStillExplodesAndSaysSo) {
    // The recorder must exist before the detonation to catch its message.
    test::LogRecorder log;
    eng::Object* t = charge_template("Charge", false, false);
    t->get_component<Charge>()->ForceExplosion = plain_template("Empty");
    spawn_charge(t)->get_component<Charge>()->Dead();
    // The charge falls back on an explosion of its own, carrying its usual power of 40.
    ASSERT_EQ(explosions().size(), 1u);
    EXPECT_FLOAT_EQ(explosions()[0]->Hit, 40);
    EXPECT_TRUE(log.contains("has no Explosion component"));
}

TEST_F(Charges, AChargeWithNoOptionalPartsStillExplodes) {
    // No sound, smoke, visual or force explosion template, no spawn point: all skipped.
    eng::Object* t = engine().templates().create("Bare");
    t->add_component<Charge>();
    eng::Object* c = scene().instantiate(*t, eng::vec3(0), eng::quat(1, 0, 0, 0));
    c->get_component<Charge>()->Dead();
    EXPECT_EQ(explosions().size(), 1u);
    run_frames(2);
    EXPECT_TRUE(explosions().empty());  // duration 0: gone after its first frame
}

TEST_F(Charges, DetonationRecountsTheLaunchersCharges) {
    auto* launcher = scene().create_object("Launcher")->add_component<game::SLite>();
    eng::Object* t = charge_template("Charge", false, false);
    std::vector<Charge*> charges;
    // The charges are put into the scene directly, not placed by the launcher, so the expected
    // numbers can only come from counting what is in the scene.
    for (int i = 0; i < 3; ++i) charges.push_back(spawn_charge(t)->get_component<Charge>());
    charges[0]->Dead();
    // The detonating charge is still tagged until the end of the frame.
    EXPECT_EQ(launcher->live_charges(), 2);
    // The frame removes the first charge. Two are left, and the one that goes off next no longer
    // counts, which leaves 1.
    run_frames(1);
    charges[1]->Dead();
    EXPECT_EQ(launcher->live_charges(), 1);
}

}  // namespace
