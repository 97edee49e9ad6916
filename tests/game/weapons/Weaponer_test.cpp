// The weapon menu in the first level: the custom charge's entry fields, the advice, the visual
// presets, holding the game still, the equipped marker and the place button.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/DesktopHUD.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pausepress.h"
#include "game/weapons/Charge.h"
#include "game/weapons/ChargePreview.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Weaponer.h"
#include "game/weapons/custom_charge.h"
#include "game/weapons/weapon_choice.h"
#include "tests/support/case_name.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"
#include "tests/support/log_recorder.h"

namespace {

using game::Weaponer;
using SS = game::scenesettings;

// Loads the first level with its weapon menu and gives the tests short ways to drive it. start()
// has to come before w(), field(), advice() and marker_shown(), because they all go through the
// static Weaponer::W. After that a test calls the menu's own methods: Changer opens it, SetPack
// and SetWeapon choose, EquipWeapon takes the custom charge and GoPlay closes it. The outcome is
// then read from the menu, the store, the launch template or the time scale.
class WeaponMenu : public test::GameSceneFixture {
protected:
    // Reset on both sides of a test, because static settings such as SS::rate would otherwise
    // carry over into the next one.
    WeaponMenu() { test::reset_settings_record(); }
    ~WeaponMenu() override { test::reset_settings_record(); }
    void start(eng::ControlScheme scheme = eng::ControlScheme::Touch) {
        // The scheme and "Tut" are set before the scene loads, so its objects find them when they
        // start. A test that needs other stored values must likewise write them before calling
        // start().
        eng::apply_control_scheme(engine().input(), scheme);
        engine().store().SetInt("Tut", 1);
        load_scene("scenes/level1.json");
        run_frames(1);
        // A failed ASSERT leaves only start(), not the test that called it, so the test would go
        // on and dereference a null W.
        ASSERT_TRUE(Weaponer::W);
    }
    Weaponer& w() { return *Weaponer::W; }
    // The index is the stat number used throughout: 0 power, 1 radius, 2 duration. It is not range
    // checked.
    eng::InputField& field(int i) { return *w().inputStats[static_cast<size_t>(i)]; }
    std::string advice(int i) { return w().suggestStatsT[static_cast<size_t>(i)]->text; }
    // Types into an entry field as a player would and ends the edit.
    void type(int i, const std::string& text) {
        eng::InputField& f = field(i);
        // Emptied first, so that the handler gets the typed text alone and not the text added to
        // the number already shown.
        f.set_text("");
        f.type_text(text);
        f.end_edit();
    }
    game::PauseMenu* pause_menu() { return scene().find_path("/Pause menu/Menu")->get_component<game::PauseMenu>(); }
    bool marker_shown() { return w().curWeapon->object()->active_self(); }
    // Press and release each get a frame of their own, so the key is seen going down and is up
    // again before the next call. Tests that press Escape several times in a row depend on this.
    void escape() {
        engine().input().key_event("escape", true);
        run_frames(1);
        engine().input().key_event("escape", false);
        run_frames(1);
    }
};

// Store keys in the order of Entry::stat, so a stat number indexes both this array and
// custom_stats().
const char* const kKeys[] = {"CusPower", "CusRadius", "CusDuration"};

// One typed text and everything that must follow from it. For a refused text, stored and shown are
// the default that was there before, and said names that kept value.
struct Entry {
    const char* name;
    int stat;            // 0 power, 1 radius, 2 duration
    const char* typed;
    bool accepted;
    float stored;        // the value kept afterwards
    const char* shown;   // the field's text afterwards
    const char* said;    // the line under the field afterwards ("" for none)
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EntryTable : public WeaponMenu, public ::testing::WithParamInterface<Entry> {};

TEST_P(EntryTable, AcceptsOrRestoresTheField) {
    const Entry& e = GetParam();
    start();
    type(e.stat, e.typed);
    EXPECT_FLOAT_EQ(w().custom_stats()[static_cast<size_t>(e.stat)], e.stored);
    EXPECT_EQ(field(e.stat).text(), e.shown);
    EXPECT_EQ(field(e.stat).message(), e.said) << "what the player reads under the field";
    // A refused text must leave the key absent. Storing the kept default would look the same on
    // screen but would fail here.
    EXPECT_EQ(engine().store().HasKey(kKeys[e.stat]), e.accepted);
    if (e.accepted) {
        EXPECT_FLOAT_EQ(engine().store().GetFloat(kKeys[e.stat], 0), e.stored);
    }
}

// Power may be any number but 0, while radius and duration must be above 0. The range is that of a
// float, about 3.4e38, so 1e99 is too large although a double could hold it. 1e-999 underflows to
// 0 and is therefore refused by the above-0 rule, not as a bad number. An accepted text stays as
// typed, so "2,5" is stored as 2.5 but still shown with its comma.
INSTANTIATE_TEST_SUITE_P(
    Typed, EntryTable,
    ::testing::Values(Entry{"a comma reads as the decimal point", 1, "2,5", true, 2.5f, "2,5", ""},
                      Entry{"letters leave the radius", 1, "abc", false, 1.5f, "1.5", "Not a number: kept 1.5"},
                      Entry{"a zero duration is refused", 2, "0", false, 0.2f, "0.2", "Must be above 0: kept 0.2"},
                      Entry{"a negative duration is refused", 2, "-1", false, 0.2f, "0.2", "Must be above 0: kept 0.2"},
                      Entry{"letters leave the duration", 2, "abc", false, 0.2f, "0.2", "Not a number: kept 0.2"},
                      Entry{"a pulling power is accepted", 0, "-50", true, -50, "-50", ""},
                      Entry{"a zero power is refused", 0, "0", false, 100, "100", "Cannot be 0: kept 100"},
                      Entry{"a half is typed whole", 2, "0.5", true, 0.5f, "0.5", ""},
                      Entry{"a radius beyond any float is refused", 1, "1000000000000000000000000000000000000000",
                            false, 1.5f, "1.5", "Too large: kept 1.5"},
                      Entry{"a power in scientific notation is taken", 0, "2.5e3", true, 2500, "2.5e3", ""},
                      Entry{"1e99 is too large, not 199", 0, "1e99", false, 100, "100", "Too large: kept 100"},
                      Entry{"1e999 is too large too", 1, "1e999", false, 1.5f, "1.5", "Too large: kept 1.5"},
                      Entry{"a tiny radius reads as 0", 1, "1e-999", false, 1.5f, "1.5", "Must be above 0: kept 1.5"},
                      Entry{"an exponent without digits is no number", 2, "3e", false, 0.2f, "0.2",
                            "Not a number: kept 0.2"},
                      Entry{"infinity is refused", 0, "inf", false, 100, "100", "Not a number: kept 100"},
                      Entry{"not a number is refused", 1, "nan", false, 1.5f, "1.5", "Not a number: kept 1.5"},
                      Entry{"a trailing point still reads", 1, "3.", true, 3, "3.", ""}),
    [](const ::testing::TestParamInfo<Entry>& tp) { return test::case_name(tp.param.name); });

TEST_F(WeaponMenu, InfinityOrNotANumberSetFromAScriptChangesNothingStored) {
    // A script (or a paste past the field's filter) can hand the handler any text at all.
    start();
    // The last two are well-formed numbers just outside the float range of about 3.4e38, one on
    // each side of zero.
    for (const char* text : {"inf", "-inf", "nan", "infinity", "1e39", "-3.5e38"}) {
        // The handler is called directly, without type(), so nothing the field does to typed
        // characters can hide what the handler itself accepts.
        w().SetCPower(text);
        EXPECT_FLOAT_EQ(w().custom_stats()[0], 100) << text;
        EXPECT_FALSE(engine().store().HasKey("CusPower")) << text;
        EXPECT_NE(field(0).message(), "") << text << ": the player is told";
    }
}

TEST_F(WeaponMenu, AdviceForTheDefaultsAndForAJustTypedPull) {
    start();
    EXPECT_EQ(field(0).text(), "100");
    EXPECT_EQ(field(1).text(), "1.5");
    EXPECT_EQ(field(2).text(), "0.2");
    EXPECT_EQ(advice(0), "112.5");
    EXPECT_EQ(advice(1), "2.3");
    EXPECT_EQ(advice(2), "0.3");
    // Straight after a power is typed, the radius advice follows that typed power: the square root
    // of 5 * 50 = 250 is 15.81, shown as 15.8.
    type(0, "-50");
    EXPECT_EQ(advice(0), "-7.5");
    EXPECT_EQ(advice(1), "15.8");
    EXPECT_EQ(advice(2), "158.1");
    // Another value typed: the base is the recommended power, not the typed one.
    type(2, "0.2");
    // The advised power is now the base, with a magnitude of 7.5, and 5 * 7.5 = 37.5. Its root is
    // 6.12; the whole part gives 6, and 61 % 10 gives the decimal 1, so "6.1" is expected. Had the
    // typed 50 still been used, the text would have stayed 15.8.
    EXPECT_EQ(advice(1), std::to_string(static_cast<int>(std::sqrt(37.5f))) + "." +
                             std::to_string(static_cast<int>(std::sqrt(37.5f) * 10) % 10));
}

// Truncation shows 2.75 as 2.7 where rounding could give 2.8. The -0.5 case guards the sign: its
// whole part is 0, and an integer 0 cannot carry the minus.
TEST(CustomChargeText, OneDecimalIsTruncatedAndFloatsReadBack) {
    EXPECT_EQ(game::one_decimal_text(2.75f), "2.7");
    EXPECT_EQ(game::one_decimal_text(0.33f), "0.3");
    EXPECT_EQ(game::one_decimal_text(-0.5f), "-0.5");
    EXPECT_EQ(game::float_text(0.2f), "0.2");
    EXPECT_EQ(game::float_text(112.5f), "112.5");
}

TEST_F(WeaponMenu, AdviceForAHugePullIsANumberNotAnOverflow) {
    start();
    // The duration advice is about 3e30 here, far past what a whole part can hold. The field
    // takes no exponent, so the power is typed out.
    type(0, "-1" + std::string(30, '0'));
    ASSERT_FLOAT_EQ(w().custom_stats()[0], -1e30f);
    // 1.5 and 0.2 are the defaults still held by the other two fields, and element 2 of the result
    // is the duration.
    const float duration = game::suggest_values(-1e30f, 1.5f, 0.2f, true)[2];
    EXPECT_EQ(advice(2), game::float_text(duration));
    // A value too big for an integer whole part is written with an exponent, while 123456.78 still
    // fits and is cut to one decimal as usual.
    EXPECT_EQ(game::one_decimal_text(-4e22f), "-4e+22");
    EXPECT_EQ(game::one_decimal_text(123456.78f), "123456.7");
}

// A typed power and radius, with the index into explosVisPresets that equipping must choose for
// them.
struct Preset {
    const char* name;
    const char* power;
    const char* radius;
    int preset;
};
void PrintTo(const Preset& p, std::ostream* os) { *os << p.name; }

class VisualPreset : public WeaponMenu, public ::testing::WithParamInterface<Preset> {};

TEST_P(VisualPreset, EquipChoosesTheExplosionAndFillsTheCharge) {
    const Preset& p = GetParam();
    start();
    // The order matters: the custom pack is opened, the three values are typed, and only
    // EquipWeapon then copies them into the charge.
    w().Changer();
    w().SetPack(Weaponer::kCustomPack);
    type(0, p.power);
    type(1, p.radius);
    type(2, "0.5");
    w().EquipWeapon();
    eng::Object* t = game::SLite::SL->launchTemplate.get();
    // This also makes sure that the charge examined below is the menu's own customBul and not its
    // launched twin customBulFire.
    ASSERT_EQ(t, w().customBul.get()) << "the launch switch is off: the placed charge";
    const auto* c = t->get_component<game::Charge>();
    EXPECT_EQ(c->Explosion.get(), w().explosVisPresets[static_cast<size_t>(p.preset)].get());
    EXPECT_FLOAT_EQ(c->radius, w().custom_stats()[1]);
    EXPECT_FLOAT_EQ(c->force, w().custom_stats()[0]);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_FLOAT_EQ(c->peakTime, 0.4f);
}

// The limit for the large visual is inclusive: 2.4 gives preset 1 and 2.5 gives preset 2. The sign
// of the power outranks the radius, so -50 with radius 3 gives preset 0 although 3 is above the
// limit.
INSTANTIATE_TEST_SUITE_P(Radius, VisualPreset,
                         ::testing::Values(Preset{"just below the large blast", "100", "2.4", 1},
                                           Preset{"exactly the large blast", "100", "2.5", 2},
                                           Preset{"a pull shows no blast", "-50", "3", 0}),
                         [](const ::testing::TestParamInfo<Preset>& tp) { return test::case_name(tp.param.name); });

TEST_F(WeaponMenu, HalfSpeedSurvivesOpeningAndClosingFromThePauseMenu) {
    start();
    // A speed other than the 0.3 the level otherwise runs at, so that closing the menu with a
    // fixed value instead of the player's setting would be noticed.
    SS::rate = 0.5f;
    SS::SS->SetSpeed();
    escape();
    pause_menu()->Weaponry();
    EXPECT_TRUE(w().inuse);
    // Both the pause and the weapon menu hold the game at 0, so the speed to return to cannot be
    // taken from the current scale here.
    EXPECT_EQ(eng::time().scale(), 0);
    w().GoPlay();
    EXPECT_FALSE(w().inuse);
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.5f);
    EXPECT_FLOAT_EQ(SS::rate, 0.5f);
}

TEST_F(WeaponMenu, EscapeClosesTheWeaponMenuAndTheGameRunsAgain) {
    start();
    escape();
    pause_menu()->Weaponry();
    EXPECT_TRUE(w().setter->active_self());
    escape();
    EXPECT_FALSE(w().inuse);
    EXPECT_FALSE(w().setter->active_self());
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
    // The menu was reached through the pause, so closing it must clear the pause flag as well as
    // restore the speed. The last Escape below relies on that to pause afresh.
    EXPECT_FALSE(scene().find_path("/Pause menu")->get_component<game::Pausepress>()->paused);
    escape();
    EXPECT_TRUE(scene().find_path("/Pause menu/Menu")->active_self()) << "the next Escape pauses";
}

TEST_F(WeaponMenu, TheMarkerHidesOnOtherPacksAndComesBackInPlace) {
    start();
    EXPECT_EQ(game::SLite::SL->launchTemplate->name(), "Rocket light");
    w().Changer();
    EXPECT_TRUE(marker_shown());
    const eng::vec2 at_start = w().curWeapon->anchoredPosition;
    w().SetPack(0);
    // Equips the third weapon, so the marker has a position other than its first one, and coming
    // back to the wrong slot would show.
    w().SetWeapon(2);
    const eng::vec2 third = w().curWeapon->anchoredPosition;
    EXPECT_NE(third, at_start);
    for (int other : {1, 2, Weaponer::kCustomPack}) {
        w().SetPack(other);
        EXPECT_FALSE(marker_shown()) << "pack " << other;
    }
    w().SetPack(0);
    EXPECT_TRUE(marker_shown());
    EXPECT_EQ(w().curWeapon->anchoredPosition, third);
}

TEST_F(WeaponMenu, TheOpenPacksTabStandsOutFromTheOthers) {
    start();
    ASSERT_EQ(w().packTabs.size(), w().packs.size());
    w().Changer();
    // Jumps forwards and backwards between packs, then opens pack 2 twice, since choosing the open
    // pack again must not lose its mark. Ending on 2 also sets up the check with the unknown pack
    // 99.
    for (int open : {1, 3, 0, 2, 2}) {
        w().SetPack(open);
        const eng::vec4 marked = w().packTabs[static_cast<size_t>(open)]->color;
        std::vector<eng::vec4> closed;
        for (size_t i = 0; i < w().packTabs.size(); ++i)
            if (static_cast<int>(i) != open) closed.push_back(w().packTabs[i]->color);
        for (const eng::vec4& c : closed) {
            EXPECT_NE(c, marked) << "pack " << open << " open";
            // Comparing each closed tab with the first one catches a tab that kept its mark from
            // an earlier turn of the loop.
            EXPECT_EQ(c, closed[0]) << "pack " << open << " open: the closed tabs look alike";
        }
    }
    w().SetPack(99);
    EXPECT_EQ(w().shown_pack(), 2) << "an unknown pack keeps the open one and its mark";
}

TEST_F(WeaponMenu, IndicesOutOfRangeAreIgnored) {
    start();
    w().Changer();
    // 4 is the first index past the four packs, and 5 below is the first past the five weapons of
    // pack 0, so an off-by-one in either limit would show.
    for (int bad : {-1, 4, 99}) w().SetPack(bad);
    EXPECT_EQ(w().shown_pack(), 0);
    for (int bad : {-1, 5, 99}) w().SetWeapon(bad);
    EXPECT_EQ(w().equipped_weapon(), 0);
    EXPECT_EQ(game::SLite::SL->launchTemplate->name(), "Rocket light");
}

// The button belongs to weapons that are placed rather than launched, and it follows the equipped
// template, not the state of the switch in the menu.
TEST_F(WeaponMenu, ThePlaceButtonFollowsWhatIsEquipped) {
    start();
    eng::Object* place = w().placeUI.get();
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->active_self()) << "the light rocket is launched";
    w().Changer();
    w().SetPack(1);
    w().SetWeapon(0);
    w().GoPlay();
    EXPECT_TRUE(place->active_self()) << "a charge is placed";
    w().Changer();
    w().SetPack(Weaponer::kCustomPack);
    w().EquipWeapon();
    w().shootTgl->set_is_on(true);  // switched to launching, Equip not pressed again
    w().GoPlay();
    // Flipping the switch alone leaves the placed charge equipped, so the button has to stay. Only
    // the next EquipWeapon reads the switch and takes customBulFire.
    EXPECT_EQ(game::SLite::SL->launchTemplate.get(), w().customBul.get());
    EXPECT_TRUE(place->active_self());
    // The switch is remembered as soon as it is flipped, although Equip was not pressed again.
    EXPECT_TRUE(engine().store().HasKey("Firing"));
    w().Changer();
    w().EquipWeapon();
    w().GoPlay();
    EXPECT_EQ(game::SLite::SL->launchTemplate.get(), w().customBulFire.get());
    EXPECT_FALSE(place->active_self());
}

// Each stored value is judged by itself: power 0 and radius -3 break their rules and fall back to
// 100 and 1.5, while the valid duration 0.75 is kept.
TEST_F(WeaponMenu, RefusedStoredValuesFallBackToTheirDefaults) {
    engine().store().SetFloat("CusPower", 0);
    engine().store().SetFloat("CusRadius", -3);
    engine().store().SetFloat("CusDuration", 0.75f);
    engine().store().SetString("Firing", "");
    // Created before start(), because the message about the refused radius is logged while the
    // level starts.
    test::LogRecorder log;
    start();
    EXPECT_FLOAT_EQ(w().custom_stats()[0], 100);
    EXPECT_FLOAT_EQ(w().custom_stats()[1], 1.5f);
    EXPECT_FLOAT_EQ(w().custom_stats()[2], 0.75f);
    EXPECT_EQ(field(2).text(), "0.75");
    EXPECT_TRUE(w().shootTgl->is_on());
    EXPECT_TRUE(log.contains("CusRadius"));
}

}  // namespace

namespace {

game::ChargePreview* preview(eng::Scene& s) {
    return s.find_path("/Weapon menu/Custom charge preview")->get_component<game::ChargePreview>();
}

TEST_F(WeaponMenu, ThePreviewSphereShowsTheCustomBlastWhereTheViewPoints) {
    start();
    game::ChargePreview* p = preview(scene());
    // The preview follows the menu from frame to frame, so a frame is run after each change before
    // showing(), the scale or the colour is read.
    run_frames(1);
    EXPECT_FALSE(p->showing()) << "the light rocket is equipped";
    w().Changer();
    w().SetPack(Weaponer::kCustomPack);
    type(1, "3");
    run_frames(1);
    ASSERT_TRUE(p->showing());
    // Scale is a diameter here: the typed radius 3 gives 2 * 3 = 6.
    EXPECT_FLOAT_EQ(p->transform().local_scale().x, 6) << "a sphere of the typed radius";
    const auto* r = p->get_component<eng::MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial()->transparent);
    // Copied by value, so the later comparison still has the old colour even if the same material
    // is recoloured in place.
    const eng::vec4 blast = r->sharedMaterial()->color;
    EXPECT_LT(blast.a, 1);
    type(0, "-50");
    run_frames(1);
    EXPECT_NE(r->sharedMaterial()->color, blast) << "a pull has a colour of its own";
    w().SetPack(0);
    run_frames(1);
    EXPECT_FALSE(p->showing()) << "another pack is open";
    w().SetPack(Weaponer::kCustomPack);
    w().EquipWeapon();
    w().GoPlay();
    run_frames(1);
    EXPECT_TRUE(p->showing()) << "the custom charge is equipped and aimed";
    // Where the view's ray meets the house or the ground, in front of the player.
    EXPECT_GT(p->transform().position().z, -16);
}

}  // namespace

namespace {

// Adds real key, wheel and mouse events for the desktop scheme. Each press is held for one frame
// and released for another, so a repeated click counts as a new one.
class DesktopGunFromPacks : public WeaponMenu {
protected:
    void press(const char* key) {
        engine().input().key_event(key, true);
        run_frames(1);
        engine().input().key_event(key, false);
        run_frames(1);
    }
    void click(eng::MouseButton button) {
        engine().input().mouse_button_event(button, true);
        run_frames(1);
        engine().input().mouse_button_event(button, false);
        run_frames(1);
    }
    int named(const std::string& name) {
        int n = 0;
        for (eng::Object* o : scene().objects())
            if (o->name() == name && !o->destroy_pending()) ++n;
        return n;
    }
};

TEST_F(DesktopGunFromPacks, KeysAndTheWheelStepThroughTheEquippedPack) {
    start(eng::ControlScheme::Desktop);
    EXPECT_EQ(w().equipped()->name(), "Rocket light");
    // Number keys count from 1, so "2" is index 1 of the pack. One wheel step from there reaches
    // index 2, the small grenade.
    press("2");
    EXPECT_EQ(w().equipped()->name(), "Rocket heavy");
    engine().input().wheel_event(1);
    run_frames(1);
    EXPECT_EQ(w().equipped()->name(), "Grenade small");
    w().Changer();
    w().SetPack(2);
    w().SetWeapon(0);
    w().GoPlay();
    press("3");
    EXPECT_EQ(w().equipped()->name(), "Tool explosion") << "the keys choose in the pack now equipped";
    press("4");
    EXPECT_EQ(w().equipped()->name(), "Tool explosion") << "no fourth weapon in this pack";
    // The pack holds three weapons, so a step up from index 2 comes round to index 0, the small
    // ball.
    engine().input().wheel_event(1);
    run_frames(1);
    EXPECT_EQ(w().equipped()->name(), "Ball small") << "the wheel wraps";
}

TEST_F(DesktopGunFromPacks, APlacedChargeGoesWhereTheViewPointsAndTheMiddleButtonSetsItOff) {
    start(eng::ControlScheme::Desktop);
    eng::time().set_scale(1);
    w().Changer();
    w().SetPack(1);
    w().SetWeapon(0);
    w().GoPlay();
    click(eng::MouseButton::Left);
    ASSERT_EQ(named("Charge small"), 1);
    eng::Object* charge = nullptr;
    for (eng::Object* o : scene().objects())
        if (o->name() == "Charge small") charge = o;
    EXPECT_GT(charge->transform().position().z, -15) << "on the house or the ground ahead, not at the gun";
    // Without a body the charge stays exactly where it was put.
    EXPECT_FALSE(charge->get_component<eng::Rigidbody>());
    click(eng::MouseButton::Middle);
    EXPECT_EQ(named("Charge small"), 0);
}

// A placed charge or a ball held in an empty grenade launcher looks like a grenade: what no
// launcher fires is held in the hand as itself, and going back to a launcher shows it again.
TEST_F(DesktopGunFromPacks, EachWeaponIsInHandAsItLooks) {
    start(eng::ControlScheme::Desktop);
    struct Case {
        const char* what;
        int pack, weapon;  // weapon -1: the custom charge, placed
        const char* shown;  // "rocket", "grenade" or the held look's first material
    };
    // Cases alternate between a launcher and something held in the hand, so each step also shows
    // that the previous look was put away.
    const Case cases[] = {
        {"small charge", 1, 0, "Charge red"}, {"light rocket", 0, 0, "rocket"},
        {"pulling charge", 1, 3, "Pull violet"}, {"small grenade", 0, 2, "grenade"},
        {"heavy ball", 2, 1, "Iron"},          {"tool blast, no look of its own", 2, 2, "grenade"},
        {"custom charge", Weaponer::kCustomPack, -1, "Custom charge blue"}, {"heavy rocket", 0, 1, "rocket"},
    };
    eng::Object* rocket = scene().find_path("/Player/View/Gun/Rocket launcher");
    eng::Object* grenade = scene().find_path("/Player/View/Gun/Grenade launcher");
    ASSERT_TRUE(rocket && grenade);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w().Changer();
        w().SetPack(c.pack);
        if (c.weapon >= 0) w().SetWeapon(c.weapon);
        else w().EquipWeapon();
        w().GoPlay();
        run_frames(1);
        const std::string shown = c.shown;
        EXPECT_EQ(rocket->active_self(), shown == "rocket");
        EXPECT_EQ(grenade->active_self(), shown == "grenade");
        // Looked up again for each case, because the held object may not exist yet or may have
        // been replaced. A null result counts as nothing in hand.
        eng::Object* held = scene().find_path("/Player/View/Gun/Held weapon");
        const bool in_hand = shown != "rocket" && shown != "grenade";
        ASSERT_EQ(held && held->active_in_hierarchy(), in_hand);
        if (!in_hand) continue;
        std::vector<std::string> looks;
        float longest = 0;
        for (eng::MeshRenderer* r : held->get_components_in_children<eng::MeshRenderer>()) {
            looks.push_back(r->sharedMaterial()->name);
            // Mesh bounds times the world scale give the size as seen. The longest side over all
            // parts must come out between 0.1 and 0.4, whatever the weapon measures when placed or
            // fired.
            const eng::vec3 size = (r->mesh->bounds_max - r->mesh->bounds_min) * r->transform().lossy_scale();
            longest = std::max({longest, size.x, size.y, size.z});
        }
        ASSERT_FALSE(looks.empty());
        EXPECT_EQ(looks.front(), c.shown) << "the old look is gone at once";
        EXPECT_GT(longest, 0.1f) << "a hand's size, whatever the weapon's own";
        EXPECT_LT(longest, 0.4f);
    }
}

TEST_F(DesktopGunFromPacks, ClicksOnTheOpenMenuDoNotFireAndOpeningTwiceKeepsTheSpeed) {
    start(eng::ControlScheme::Desktop);
    w().Changer();
    // The second call finds the game already held at 0. If it saved that as the speed to return
    // to, GoPlay would leave the game frozen instead of at 0.3.
    w().Changer();
    click(eng::MouseButton::Left);
    EXPECT_EQ(named("Rocket light"), 0);
    w().GoPlay();
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
    click(eng::MouseButton::Left);
    EXPECT_GT(named("Rocket light"), 0) << "the same click fires once the menu is closed";
}

TEST_F(DesktopGunFromPacks, TheHudIsNotDrawnUnderTheOpenMenuAndComesBackAfter) {
    start(eng::ControlScheme::Desktop);
    // Counts the draw commands whose source object sits under a DesktopHUD. Commands without a
    // source are skipped.
    const auto hud_cmds = [&] {
        size_t n = 0;
        for (const eng::UiDrawCmd& c : eng::build_ui_draw_list(scene(), 0).cmds)
            if (c.source && c.source->get_component_in_parent<game::DesktopHUD>()) ++n;
        return n;
    };
    const size_t playing = hud_cmds();
    // Without this check, the later expectations of 0 would also pass if the HUD were never drawn
    // at all.
    ASSERT_GT(playing, 0u);
    // Opened from the pause menu, as a player does, and directly.
    pause_menu()->Weaponry();
    run_frames(1);
    EXPECT_EQ(hud_cmds(), 0u) << "the weapon menu from the pause menu";
    w().GoPlay();
    run_frames(1);
    EXPECT_EQ(hud_cmds(), playing);
    w().Changer();
    run_frames(1);
    EXPECT_EQ(hud_cmds(), 0u);
    escape();
    EXPECT_FALSE(w().inuse);
    EXPECT_EQ(hud_cmds(), playing) << "Escape closes the menu and the HUD is back";
}

// The index and pack size before a wheel turn, and the index expected after it.
struct Wheel {
    const char* name;
    int index;
    float wheel;
    int count;
    int expected;
};
void PrintTo(const Wheel& c, std::ostream* os) { *os << c.name; }
class WheelInPack : public ::testing::TestWithParam<Wheel> {};
TEST_P(WheelInPack, StepsAndWraps) {
    const Wheel& c = GetParam();
    EXPECT_EQ(game::wheel_in_pack(c.index, c.wheel, c.count), c.expected);
}
// Only the direction of the turn counts, so 0.5 moves one whole step: from 4 in a pack of 5 it
// reaches 5 and wraps to 0. Down from 0 in a pack of 3 gives 2. An empty pack must return before
// any wrapping by its count, which would divide by 0.
INSTANTIATE_TEST_SUITE_P(Steps, WheelInPack,
                         ::testing::Values(Wheel{"up one", 1, 1, 5, 2}, Wheel{"up from the last wraps", 4, 0.5f, 5, 0},
                                           Wheel{"down from the first wraps", 0, -1, 3, 2},
                                           Wheel{"no turn stays", 2, 0, 5, 2}, Wheel{"an empty pack stays", 0, 1, 0, 0}),
                         [](const ::testing::TestParamInfo<Wheel>& tp) { return test::case_name(tp.param.name); });

}  // namespace
