// The touch launcher: placing by ray, launching with scatter, the live-charge counter and its
// limit, the detonator, clearing, and auto-fire with its fixed mode and real-time interval.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/weapons/Charge.h"
#include "game/weapons/SLite.h"
#include "tests/game/weapons/weapons_fixture.h"
#include "tests/support/log_recorder.h"

namespace {

using game::Charge;
using game::SLite;

// Builds a launcher with its counter, toggle and slider, so that tests can act through the UI as a
// player does or call the handlers directly. The helpers look only at live objects, so a charge
// that has just gone off already counts as gone before the frame removes it.
class Launcher : public test::WeaponsFixture {
protected:
    // A launcher 10 units above the ground looking straight down, with counter, toggle and slider
    // bound to its handlers as a level wires them. Its creation step runs once all is set.
    SLite* launcher(bool with_ground = true) {
        // Without the ground, the placing ray has nothing to hit.
        if (with_ground) ground();
        eng::Object* o = scene().create_object("Launcher");
        // Kept inactive while it is put together: the creation step reads the slider and the
        // stored interval, so it may run only once the fields are set.
        o->set_active(false);
        o->transform().set_pose(eng::vec3(0, 10, 0), eng::euler(90, 0, 0));
        counter = scene().create_object("Counter")->add_component<eng::Text>();
        toggle = scene().create_object("Auto")->add_component<eng::Toggle>();
        // The handler is found by component and method name, so these strings have to match the
        // names it is known by.
        toggle->onValueChanged.bindings.push_back(eng::UIBinding{o, "SLite", "ToggleAutoShoot", nullptr});
        slider = scene().create_object("Rate")->add_component<eng::Slider>();
        // The slider shows shots per second, so its range of 0.2 to 10 stands for intervals from 5
        // s down to 0.1 s.
        slider->set_min_value(0.2f);
        slider->set_max_value(10);
        slider->onValueChanged.bindings.push_back(eng::UIBinding{o, "SLite", "SetAutoSpeed", nullptr});
        auto* l = o->add_component<SLite>();
        l->bombsT = counter;
        l->autotgl = toggle;
        l->autotmSlid = slider;
        o->set_active(true);
        return l;
    }
    eng::Object* placed() { return charge_template("Placed", false, false); }
    // Without gravity a launched charge does not fall to the ground and go off there while a test
    // is still counting it.
    eng::Object* launched() {
        eng::Object* t = charge_template("Launched", true, true);
        t->get_component<eng::Rigidbody>()->set_use_gravity(false);
        return t;
    }
    int count_named(const std::string& name) { return static_cast<int>(live_named(name).size()); }

    eng::Text* counter = nullptr;
    eng::Toggle* toggle = nullptr;
    eng::Slider* slider = nullptr;
};

TEST_F(Launcher, CounterShowsLiveChargesOverTheMaximum) {
    SLite* l = launcher();
    l->launchTemplate = placed();
    for (int i = 0; i < 3; ++i) l->Place();
    EXPECT_EQ(counter->text, "3/1000");
    // Placed on the ground below, with the launcher's rotation.
    const auto charges = live_named("Placed");
    ASSERT_EQ(charges.size(), 3u);
    EXPECT_NEAR(charges[0]->transform().position().y, 0, 1e-4);
    // A dot product of 1 between two unit quaternions means the same rotation.
    EXPECT_NEAR(glm::dot(charges[0]->transform().rotation(), eng::euler(90, 0, 0)), 1, 1e-5);
}

TEST_F(Launcher, ShippedChargesPlacedOnOneSpotAllLandOnTheGround) {
    SLite* l = launcher();
    for (const char* path : {"templates/weapons/charge_small.json", "templates/weapons/charge_large.json",
                             "templates/weapons/charge_fuse.json", "templates/weapons/charge_pull.json"}) {
        l->launchTemplate = engine().templates().get(path);
        // The ray must pass through the triggers of the charges placed before.
        for (int i = 0; i < 3; ++i) {
            l->Place();
            // Each charge gets a frame in the scene before the next ray is cast, so that the ray
            // really meets its trigger.
            run_frames(1);
        }
        const auto charges = live_tagged("Rocket");
        ASSERT_EQ(charges.size(), 3u) << path;
        for (eng::Object* c : charges) EXPECT_NEAR(c->transform().position().y, 0, 1e-4) << path;
        l->ClearAll();
        // The frame completes the removal, so the next template's charges are counted from zero.
        run_frames(1);
    }
}

TEST_F(Launcher, AtTheLimitPlacingAndLaunchingDoNothingUntilAChargeGoesOff) {
    SLite* l = launcher();
    l->launchTemplate = placed();
    for (int i = 0; i < 1000; ++i) l->Place();
    EXPECT_EQ(counter->text, "1000/1000");
    // A marker text: if the refused call rewrote the counter, even with the same numbers, the
    // marker would be lost.
    counter->text = "untouched";
    l->Place();
    EXPECT_EQ(counter->text, "untouched");  // refused before the counter is rewritten
    l->launchTemplate = launched();
    l->MShoot();
    EXPECT_EQ(count_named("Placed"), 1000);
    EXPECT_EQ(count_named("Launched"), 0);
    run_frames(1);

    // One detonation frees one place, leaving 999; the launch further down fills it, and the
    // counter returns to 1000 although the charges are now of two kinds.
    live_named("Placed")[0]->get_component<Charge>()->Dead();
    EXPECT_EQ(l->live_charges(), 999);
    run_frames(1);
    l->MShoot();
    EXPECT_EQ(count_named("Launched"), 1);
    EXPECT_EQ(counter->text, "1000/1000");

    l->ClearAll();
    EXPECT_EQ(counter->text, "0/1000");
    run_frames(1);
    EXPECT_TRUE(live_tagged("Rocket").empty());
    l->launchTemplate = placed();
    l->Place();
    EXPECT_EQ(counter->text, "1/1000");
}

TEST_F(Launcher, ATemplateWithoutAChargeNeverChangesTheCount) {
    SLite* l = launcher();
    eng::Object* ball = engine().templates().create("Ball");
    ball->add_component<eng::BoxCollider>();
    ball->add_component<eng::Rigidbody>()->set_use_gravity(false);
    l->launchTemplate = ball;
    // Launching and placing are both tried. Two balls appear, yet the counter stays at 0, because
    // it counts charges and not the objects that were made.
    l->MShoot();
    l->Place();
    EXPECT_EQ(count_named("Ball"), 2);
    EXPECT_EQ(counter->text, "0/1000");
}

TEST_F(Launcher, FireWithAPlacedWeaponSetsOffEveryChargeAndReadsZero) {
    SLite* l = launcher();
    l->launchTemplate = placed();
    for (int i = 0; i < 4; ++i) l->Place();
    l->Shoot();
    // The search by tag still finds the charges, which are removed only at the end of the frame,
    // but they are disarmed. The live count below leaves them out and is 0 at once.
    for (eng::Object* o : scene().find_all_with_tag("Rocket")) EXPECT_FALSE(o->get_component<Charge>()->armed());
    EXPECT_EQ(counter->text, "0/1000");
    EXPECT_EQ(count_named("Placed"), 0);
    EXPECT_EQ(live_tagged("Explosion").size(), 4u);
}

TEST_F(Launcher, FireWithALaunchedWeaponLaunchesIt) {
    SLite* l = launcher();
    l->launchTemplate = launched();
    l->shotAU = {plain_template("Whoosh")};
    l->Shoot();
    ASSERT_EQ(count_named("Launched"), 1);
    // A launched charge starts at the launcher itself, at height 10, not on the ground below like
    // a placed one.
    EXPECT_NEAR(glm::distance(live_named("Launched")[0]->transform().position(), eng::vec3(0, 10, 0)), 0, 1e-5);
    EXPECT_EQ(counter->text, "1/1000");
    // The launch sound goes 0.2 s later.
    EXPECT_EQ(count_named("Whoosh"), 1);
    run_game_seconds(0.25);
    EXPECT_EQ(count_named("Whoosh"), 0);
}

TEST_F(Launcher, APlacingRayThatHitsNothingCreatesNothingButRewritesTheCounter) {
    SLite* l = launcher(false);
    l->launchTemplate = placed();
    // Unlike the refusal at the limit, a ray that misses still rewrites the text, so this marker
    // has to disappear.
    counter->text = "stale";
    l->Place();
    EXPECT_EQ(count_named("Placed"), 0);
    EXPECT_EQ(counter->text, "0/1000");
}

TEST_F(Launcher, ScatterZeroLaunchesAlongTheExactRotation) {
    SLite* l = launcher();
    l->launchTemplate = launched();
    // The scatter is set after creation and read at each shot, so the same launcher can be tested
    // with 0 and then with 10.
    l->scat = 0;
    for (int i = 0; i < 5; ++i) l->MShoot();
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation.
    for (eng::Object* o : live_named("Launched"))
        EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), eng::euler(90, 0, 0))), 1, 1e-6);
    l->scat = 10;
    const eng::quat base = eng::euler(90, 0, 0);
    for (int i = 0; i < 20; ++i) l->MShoot();
    float widest = 0;
    // The five exact launches from before are in this list too. Their angle is about 0, so they do
    // not affect the maximum.
    for (eng::Object* o : live_named("Launched")) {
        const eng::quat q = o->transform().rotation();
        // Multiplying by the inverse of the base leaves only the deviation from it, whose angle is
        // the scatter.
        widest = std::max(widest, glm::angle(q * glm::inverse(base)));
    }
    EXPECT_GT(widest, 1e-4f);
    // Two components off by 0.01 turn the rocket by about 2 x 0.014, or 0.028 radians, which stays
    // under the bound.
    EXPECT_LT(widest, 0.05f);  // at most about 0.01 on two components of a unit quaternion
}

TEST_F(Launcher, AutoFireKeepsItsModeWhenTheWeaponChanges) {
    SLite* l = launcher();
    l->launchTemplate = launched();
    slider->set_value(10);  // 0.1 s between shots
    toggle->set_is_on(true);
    EXPECT_TRUE(l->auto_firing());
    // At 0.1 s a shot, 0.15 s holds one shot, and the next 0.1 s brings the second, fired with the
    // new weapon.
    run_game_seconds(0.15);
    EXPECT_EQ(count_named("Launched"), 1);
    // A placed-charge weapon now: the run keeps launching it from the launcher.
    l->launchTemplate = placed();
    run_game_seconds(0.1);
    const auto placed_ones = live_named("Placed");
    ASSERT_EQ(placed_ones.size(), 1u);
    // The charge is at the launcher's height of 10. Had the run switched to placing, it would lie
    // on the ground at 0.
    EXPECT_NEAR(glm::distance(placed_ones[0]->transform().position(), eng::vec3(0, 10, 0)), 0, 1e-5);
    toggle->set_is_on(false);
    run_game_seconds(0.5);
    EXPECT_EQ(count_named("Placed"), 1);
}

TEST_F(Launcher, AutoFireAtRateTwoShootsEveryHalfSecondOfRealTime) {
    // At this speed an interval counted in game time would take about 1.67 s of real time, so five
    // shots in 2.6 s prove that real time is used.
    game_speed(0.3f);
    SLite* l = launcher();
    l->launchTemplate = placed();
    slider->set_value(2);
    EXPECT_FLOAT_EQ(l->autotime, 0.5f);
    toggle->set_is_on(true);
    const double start = engine().time().real();
    std::vector<double> shots;
    int seen = 0;
    // The window of 2.6 s ends shortly after the fifth shot, due at 2.5 s, and well before the
    // sixth at 3.0 s.
    while (engine().time().real() - start < 2.6) {
        run_frames(1);
        const int n = static_cast<int>(live_named("Placed").size());
        // A shot is noticed after the frame that made it, so its time may be off by one frame,
        // which the check below allows.
        if (n > seen) shots.push_back(engine().time().real() - start);
        seen = n;
    }
    ASSERT_EQ(shots.size(), 5u);
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], 0.5 * static_cast<double>(i + 1), frame_time + 1e-6);
}

TEST_F(Launcher, QuickAutoFiredRocketsLeaveThePlayerWithoutSettingEachOtherOff) {
    // Slow game time packs the rockets together: 0.1 s between shots is only 0.03 s of flight.
    game_speed(0.3f);
    SLite* l = launcher(false);
    // The player's body around the launcher, as on the touch player.
    eng::Object* player = scene().create_object("Player");
    player->transform().set_position(eng::vec3(0, 10, 0));
    // The capsule surrounds the launch point, so each rocket starts inside the player's body and
    // must not take that for a hit.
    player->add_component<eng::CapsuleCollider>();
    player->add_component<eng::Rigidbody>()->set_use_gravity(false);
    l->object()->transform().set_parent(&player->transform());
    l->launchTemplate = engine().templates().get("templates/weapons/rocket_light.json");
    slider->set_value(10);
    toggle->set_is_on(true);
    run_real_seconds(1);
    toggle->set_is_on(false);
    // About ten shots fall into one second; 8 leaves room for frame timing.
    EXPECT_GE(count_named("Rocket light"), 8);
    EXPECT_TRUE(live_tagged("Explosion").empty());
}

TEST_F(Launcher, CreationTurnsTheStoredIntervalIntoTheSliderRate) {
    // Stored before the launcher exists, because the value is read in its creation step. An
    // interval of 0.25 s gives a rate of 1 / 0.25 = 4.
    engine().store().SetFloat("AutoGunTime", 0.25f);
    SLite* l = launcher();
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(l->autotime, 0.25f);
    slider->set_value(5);
    toggle->set_is_on(true);
    // The new rate of 5 has been written back as its interval, 1 / 5 = 0.2 s.
    EXPECT_FLOAT_EQ(engine().store().GetFloat("AutoGunTime", 0), 0.2f);
}

TEST_F(Launcher, AStoredIntervalComesBackAsTheSliderShowsItAndZeroIsRefused) {
    struct Case {
        float stored;    // seconds, as found in the store
        float rate;      // the slider shows it (0.2 to 10 a second)
        float interval;  // what runs and what is saved again
        bool warns;
    };
    // Zero and negative intervals have no usable rate and become 1 s with a warning. The others
    // are only limited by the slider: 0.05 s would be 20 a second and is held at 10, so 0.1 s
    // runs; 20 s would be 0.05 a second and is held at 0.2, so 5 s runs. Neither of those warns.
    for (const Case& c : {Case{0, 1, 1, true}, Case{-2, 1, 1, true}, Case{0.25f, 4, 0.25f, false},
                          Case{5, 0.2f, 5, false}, Case{0.05f, 10, 0.1f, false}, Case{20, 0.2f, 5, false}}) {
        new_scene();
        engine().store().SetFloat("AutoGunTime", c.stored);
        // Created before the launcher, whose creation step gives the warning.
        test::LogRecorder log;
        SLite* l = launcher();
        EXPECT_EQ(log.contains("AutoGunTime"), c.warns) << c.stored;
        EXPECT_FLOAT_EQ(slider->value(), c.rate) << c.stored;
        EXPECT_FLOAT_EQ(l->autotime, c.interval) << c.stored;
        l->launchTemplate = placed();
        toggle->set_is_on(true);
        // One and a half intervals hold one shot, since the second is due only after two.
        run_real_seconds(c.interval * 1.5);
        EXPECT_EQ(count_named("Placed"), 1) << c.stored;
        toggle->set_is_on(false);
        // The fallback of -1 matches none of the intervals, so a value that was never saved would
        // fail here.
        EXPECT_FLOAT_EQ(engine().store().GetFloat("AutoGunTime", -1), c.interval) << c.stored;
    }
}

TEST_F(Launcher, DisablingTheLauncherSwitchesAutoFireOff) {
    SLite* l = launcher();
    l->launchTemplate = placed();
    toggle->set_is_on(true);
    // Disabling the component has to clear the toggle as well as stop the run, so that the UI does
    // not show auto-fire as on.
    l->set_enabled(false);
    EXPECT_FALSE(toggle->is_on());
    EXPECT_FALSE(l->auto_firing());
    run_game_seconds(2);
    EXPECT_EQ(count_named("Placed"), 0);
}

TEST_F(Launcher, ClearAllRemovesWeaponsAndExplosions) {
    SLite* l = launcher();
    l->launchTemplate = placed();
    for (int i = 0; i < 3; ++i) l->Place();
    // Leaves two armed charges and one explosion, so that the clearing meets both kinds of object.
    live_named("Placed")[0]->get_component<Charge>()->Dead();
    EXPECT_EQ(live_tagged("Explosion").size(), 1u);
    l->ClearAll();
    EXPECT_EQ(counter->text, "0/1000");
    run_frames(1);
    EXPECT_TRUE(live_tagged("Rocket").empty());
    EXPECT_TRUE(live_tagged("Explosion").empty());
}

TEST_F(Launcher, TheFirstLauncherCreatedIsTheScenesLauncher) {
    SLite* first = launcher();
    auto* second = scene().create_object("Second")->add_component<SLite>();
    // The second launcher must not replace the first, whose pointer was set at its creation.
    EXPECT_EQ(SLite::SL, first);
    scene().destroy(first->object());
    run_frames(1);
    // The pointer is cleared with its launcher and does not pass to the second one, so code using
    // it has to expect null.
    EXPECT_EQ(SLite::SL, nullptr);
    (void)second;
}

}  // namespace
