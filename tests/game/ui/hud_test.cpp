// The HUD: switches from a fresh store, fading, the HUD pause and speed slider, the counters,
// and the volume of music and effect sounds.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/FPSshower.h"
#include "game/ui/HUDController.h"
#include "game/ui/MusVolume.h"
#include "game/ui/StatBar.h"
#include "game/ui/Volume.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::scenesettings;

// The tests assemble small HUDs by hand, run frames of fixed length and check the components'
// fields, label texts, store flags and sounds. Hud supplies the canvas, child objects and toggles
// bound to component methods by name; HudControl and Counters build their rigs on it. A component
// that needs its fields at the start is added to an inactive object, wired up, and only then
// activated. The speed and volume settings are static and shared by all tests, so the fixture sets
// them before each test and puts them back afterwards.
class Hud : public test::GameSceneFixture {
protected:
    Hud() {
        scenesettings::rate = 0.3f;
        scenesettings::FXV = 0.1f;
        scenesettings::MscV = 0.1f;
        canvas = scene().create_object("Canvas");
        canvas->add_component<eng::Canvas>();
        canvas->add_component<eng::RectTransform>();
    }
    // The destructor runs even when a failed ASSERT ends the test early, so changed values do not
    // leak into the next test.
    ~Hud() override {
        scenesettings::rate = 0.3f;
        scenesettings::FXV = 0.1f;
        scenesettings::MscV = 0.1f;
    }
    eng::Object* child(const char* name, eng::Object* parent = nullptr) {
        // The & applies to the result of transform(), not to the conditional: the new object hangs
        // under the given parent, or under the canvas when there is none.
        eng::Object* o = scene().create_object(name, &(parent ? parent : canvas)->transform());
        o->add_component<eng::RectTransform>();
        return o;
    }
    eng::Toggle* toggle(const char* name, eng::Component* target, const char* component, const char* method) {
        auto* t = child(name)->add_component<eng::Toggle>();
        // The toggle is switched on silently and bound afterwards, so building it calls nothing on
        // the target. The component and method are given as strings and must match the names known
        // to the UI.
        t->set_is_on_without_notify(true);
        t->onValueChanged.bindings.push_back(eng::UIBinding{target->object(), component, method, nullptr});
        return t;
    }
    // The level's settings component, so that speed changes go through SetSpeed.
    scenesettings* settings() {
        // Created on first use and then reused, so a test has one settings component at most. Code
        // that uses ss directly must call settings() first.
        if (!ss) ss = scene().create_object("Settings")->add_component<scenesettings>();
        return ss;
    }
    eng::Store& store() { return engine().store(); }

    eng::Object* canvas;
    scenesettings* ss = nullptr;
};

struct HudRig {
    game::HUDController* hud;
    eng::Object* speed;
    eng::Slider* slider;
    eng::Object* cross;
    eng::Image* img;
};

class HudControl : public Hud {
protected:
    HudRig make(float alpha = 0.8f) {
        settings();
        eng::Object* holder = child("HUD");
        holder->set_active(false);  // fields first, as a scene file sets them
        auto* hud = holder->add_component<game::HUDController>();
        // The slider and image start as null because the slider needs r.speed as its parent, which
        // exists only once the rig is built.
        HudRig r{hud, child("Speed"), nullptr, child("Crosshair"), nullptr};
        r.slider = child("SpeedSlider", r.speed)->add_component<eng::Slider>();
        // The maximum comes first, so that the later values 0.3, 1 and 2 all lie within the range.
        r.slider->set_max_value(3);
        r.slider->set_value_without_notify(0.3f);
        r.slider->onValueChanged.bindings.push_back(eng::UIBinding{holder, "HUDController", "SetGameSpeed", nullptr});
        r.img = child("Panel")->add_component<eng::Image>();
        r.img->color = eng::vec4(0.2f, 0.3f, 0.4f, alpha);
        hud->hudGS = r.speed;
        hud->crosshair = r.cross;
        hud->hudimg = {r.img};
        hud->gamspeedTgl = toggle("SpeedToggle", hud, "HUDController", "HUDSpeed");
        hud->crosshairTgl = toggle("CrossToggle", hud, "HUDController", "Crosshair");
        // Activation comes after all the wiring, and the frame lets the controller bring both
        // toggles, built as on, into line with the store.
        holder->set_active(true);
        run_frames(1);
        return r;
    }
};

// The two flags have opposite senses: HUDgs in the store shows the slider, while NoCrosshair hides
// the crosshair. With neither key the crosshair is on and the slider off.
TEST_F(HudControl, AFreshStoreShowsTheCrosshairAndHidesTheSpeedSlider) {
    const HudRig r = make();
    EXPECT_TRUE(r.cross->active_self());
    EXPECT_FALSE(r.speed->active_self());
    EXPECT_FALSE(r.hud->gamspeedTgl->is_on());
    EXPECT_TRUE(r.hud->crosshairTgl->is_on());
    // Setting the toggles at the start must not write the flags, or a first run would look like a
    // choice by the player.
    EXPECT_FALSE(store().HasKey("HUDgs"));
    EXPECT_FALSE(store().HasKey("NoCrosshair"));
    // The switches write their flags.
    r.hud->crosshairTgl->set_is_on(false);
    r.hud->gamspeedTgl->set_is_on(true);
    EXPECT_TRUE(store().HasKey("NoCrosshair"));
    EXPECT_TRUE(store().HasKey("HUDgs"));
    EXPECT_FALSE(r.cross->active_self());
    EXPECT_TRUE(r.speed->active_self());
}

TEST_F(HudControl, HidingFadesToATenthAndShowingBringsTheAlphaBack) {
    const HudRig r = make(0.8f);
    // imgA holds one remembered alpha for each image in hudimg.
    ASSERT_EQ(r.hud->imgA, std::vector<float>{0.8f});
    r.hud->HUDstat(false);
    EXPECT_FLOAT_EQ(r.img->color.a, 0.08f);
    EXPECT_FLOAT_EQ(r.img->color.r, 0.2f) << "the colour itself stays";
    r.hud->HUDstat(true);
    EXPECT_FLOAT_EQ(r.img->color.a, 0.8f);
    // Hiding twice remembers the faded value.
    r.hud->HUDstat(false);
    r.hud->HUDstat(false);
    r.hud->HUDstat(true);
    // The first hide goes from 0.8 to 0.08, the second remembers that 0.08, and showing returns to
    // it rather than to 0.8.
    EXPECT_FLOAT_EQ(r.img->color.a, 0.08f);
}

TEST_F(HudControl, TheSliderDuringAHudPauseLeavesTimeStoppedUntilThePauseEnds) {
    const HudRig r = make();
    r.hud->PauseTime(true);
    EXPECT_EQ(eng::time().scale(), 0);
    r.slider->set_value(2);
    // The slider's 2 is kept aside while both the rate and the time scale stay 0; ending the pause
    // applies it.
    EXPECT_EQ(scenesettings::rate, 0);
    EXPECT_EQ(eng::time().scale(), 0);
    const double game = eng::time().game();
    run_frames(10);
    // Exact equality is intended: at scale 0 ten frames add no game time at all.
    EXPECT_EQ(eng::time().game(), game);
    r.hud->PauseTime(false);
    EXPECT_FLOAT_EQ(scenesettings::rate, 2);
    EXPECT_FLOAT_EQ(eng::time().scale(), 2);
    // Playing, the slider sets the speed at once.
    r.slider->set_value(1);
    EXPECT_FLOAT_EQ(eng::time().scale(), 1);
}

class Counters : public Hud {
protected:
    // Unlike the rig in HudControl, this runs no frame, so the caller decides when the first
    // reading can happen. Each text sits in a box, and the box is what a switch shows or hides.
    game::StatBar* make() {
        eng::Object* holder = child("Stats");
        holder->set_active(false);
        bar = holder->add_component<game::StatBar>();
        fpsBox = child("FPSBox");
        rbBox = child("RBBox");
        bar->fpsT = child("FPSText", fpsBox)->add_component<eng::Text>();
        bar->objsT = child("RBText", rbBox)->add_component<eng::Text>();
        bar->fpsTgl = toggle("FPSToggle", bar, "StatBar", "ResetFPS");
        bar->objsTgl = toggle("RBToggle", bar, "StatBar", "ResetRB");
        holder->set_active(true);
        return bar;
    }
    game::StatBar* bar = nullptr;
    eng::Object* fpsBox = nullptr;
    eng::Object* rbBox = nullptr;
};

TEST_F(Counters, AFreshStoreShowsBothCountersAndTheSwitchesStoreTheirFlags) {
    make();
    run_frames(1);
    EXPECT_TRUE(bar->cntFPS);
    EXPECT_TRUE(bar->cntRBs);
    EXPECT_TRUE(fpsBox->active_self());
    EXPECT_TRUE(rbBox->active_self());
    bar->fpsTgl->set_is_on(false);
    EXPECT_FALSE(fpsBox->active_self());
    // FPShd marks the counter as hidden, so switching on removes the key instead of storing
    // another value. The toggle calls its binding at once, so no frame is needed here.
    EXPECT_TRUE(store().HasKey("FPShd"));
    bar->fpsTgl->set_is_on(true);
    EXPECT_FALSE(store().HasKey("FPShd"));
}

TEST_F(Counters, StoredFlagsHideTheCountersAtTheStart) {
    // The flags must be stored before make(), since the counter takes them up when it starts.
    store().SetString("FPShd", "");
    store().SetString("RBhd", "");
    make();
    run_frames(1);
    EXPECT_FALSE(fpsBox->active_self());
    EXPECT_FALSE(rbBox->active_self());
    EXPECT_FALSE(bar->fpsTgl->is_on());
    // Two seconds is long enough for a running counter to have written a reading.
    run_real_seconds(2);
    EXPECT_EQ(bar->fpsT->text, "") << "a counter that is off counts nothing";
}

TEST_F(Counters, TheFirstReadingAveragesSinceProgramStart) {
    run_real_seconds(3);  // the program has been running a while before the level
    make();
    run_frames(1);
    // lastInterval starts at 0: the first reading spreads the few frames counted over three seconds.
    EXPECT_EQ(bar->fpsT->text, "0");
    run_real_seconds(1);
    EXPECT_EQ(bar->fpsT->text, "60");
}

TEST_F(Counters, SwitchingTheCounterOffAndOnCountsEachFrameOnce) {
    make();
    run_real_seconds(1);
    bar->fpsTgl->set_is_on(false);
    bar->fpsTgl->set_is_on(true);
    run_real_seconds(2);
    // If switching back on started a second count beside the first, each frame would count twice
    // and this would read 120.
    EXPECT_EQ(bar->fpsT->text, "60");
}

TEST_F(Counters, TheRigidBodyCounterUpdatesEveryRealSecondAtGameSpeedPointOne) {
    settings();
    scenesettings::rate = 0.1f;
    // SetSpeed carries the new rate over to the time scale; setting the field alone would not slow
    // the game.
    ss->SetSpeed();
    make();
    run_frames(1);
    // The count covers all live bodies, so the test compares against this base instead of assuming
    // zero.
    const int base = eng::Rigidbody::live_count();
    EXPECT_EQ(bar->objsT->text, std::to_string(base));
    for (int i = 0; i < 3; ++i) scene().create_object("Body")->add_component<eng::Rigidbody>();
    run_real_seconds(0.5);
    EXPECT_EQ(bar->objsT->text, std::to_string(base)) << "not before the second is up";
    // Together with the half second above this makes 1.05 real seconds, just past the update, but
    // only about 0.1 game seconds.
    run_real_seconds(0.55);
    EXPECT_EQ(bar->objsT->text, std::to_string(base + 3));
    EXPECT_LT(eng::time().game(), 0.25) << "only a tenth of that in game time";
}

TEST_F(Counters, BothCountersGoOnAfterTheHudWasHiddenAndShown) {
    make();
    run_real_seconds(1.1);
    eng::Object* holder = bar->object();
    holder->set_active(false);  // a menu over the game hides the HUD
    run_frames(2);
    holder->set_active(true);
    const int base = eng::Rigidbody::live_count();
    for (int i = 0; i < 3; ++i) scene().create_object("Body")->add_component<eng::Rigidbody>();
    // Clearing the text keeps a reading from before the hiding from passing as a new one.
    bar->fpsT->text = "";
    run_real_seconds(1.1);
    EXPECT_EQ(bar->objsT->text, std::to_string(base + 3));
    EXPECT_FALSE(bar->fpsT->text.empty()) << "the frame counter reads again";
}

TEST_F(Counters, TheStandAloneLabelStartsItsWindowWhenEnabled) {
    // This wait tells the two kinds of window apart: 0.6 seconds bring about 36 frames, which
    // spread over 3.6 seconds would read 10 instead of 60.
    run_real_seconds(3);
    eng::Object* o = child("FPS");
    o->set_active(false);
    auto* f = o->add_component<game::FPSshower>();
    f->fpsT = child("Label")->add_component<eng::Text>();
    o->set_active(true);
    run_real_seconds(0.6);
    // "FPS:" then the whole number, no space: about 60 at the fixture's 60 frames a second.
    const std::string label = f->fpsT->text;
    ASSERT_EQ(label.rfind("FPS:", 0), 0u) << label;
    ASSERT_GT(label.size(), 4u);
    // stoi skips leading blanks, so only this check proves that no space follows the colon. The
    // cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(label[4]))) << label;
    EXPECT_NEAR(std::stoi(label.substr(4)), 60, 2) << label;
    // Switching off disables the component, hides its label and stores the same flag as StatBar's
    // switch.
    f->ResetMe(false);
    EXPECT_FALSE(f->enabled());
    EXPECT_FALSE(f->fpsT->object()->active_self());
    EXPECT_TRUE(store().HasKey("FPShd"));
    f->ResetMe(true);
    EXPECT_FALSE(store().HasKey("FPShd"));
}

class Sound : public Hud {};

TEST_F(Sound, AnEffectMadeAtPointThreeStartsAtPointThreeNineThenFollowsTheTimeScale) {
    scenesettings::rate = 0.3f;
    settings();
    scenesettings::FXV = 0.4f;
    eng::Object* tpl = scene().create_object("Boom");
    // The template stays inactive until AS is set, so Volume starts with its source in place.
    tpl->set_active(false);
    auto* as = tpl->add_component<eng::AudioSource>();
    tpl->add_component<game::Volume>()->AS = as;
    tpl->set_active(true);
    // No frame has run yet, so this pitch comes from the start itself; the first frame then
    // replaces it with the time scale.
    EXPECT_NEAR(as->pitch, 0.39f, 1e-5);
    EXPECT_FLOAT_EQ(as->volume, 0.4f);
    run_frames(1);
    EXPECT_NEAR(as->pitch, 0.3f, 1e-5);
    scenesettings::FXV = 0.9f;
    run_frames(1);
    EXPECT_FLOAT_EQ(as->volume, 0.4f) << "the volume is taken once, at creation";
    eng::time().set_scale(0);
    run_frames(1);
    EXPECT_EQ(as->pitch, 0);
}

TEST_F(Sound, MusicTakesTheMusicVolumeFromItsOwnSource) {
    scenesettings::MscV = 0.35f;
    eng::Object* o = scene().create_object("Music");
    // The source is added before MusVolume, which is given no field and finds it on its own
    // object.
    auto* as = o->add_component<eng::AudioSource>();
    o->add_component<game::MusVolume>();
    run_frames(1);
    EXPECT_FLOAT_EQ(as->volume, 0.35f);
    // A later change of the setting does not reach music that has already started.
    scenesettings::MscV = 0.9f;
    run_frames(1);
    EXPECT_FLOAT_EQ(as->volume, 0.35f);
}

}  // namespace
