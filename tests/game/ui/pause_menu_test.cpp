// The pause menu in the first level: the switches a store gives, opening and closing with Escape,
// the sliders and what is stored when play resumes, the exits, and the graphics pages.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/core/transform.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/quality.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/player/LookRotator.h"
#include "game/settings/scenesettings.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pausepress.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

using eng::ControlScheme;
using game::PauseMenu;
using game::scenesettings;

// Loads a level with its pause menu and gives the tests short ways to reach both. Values a level
// is to find in the store must be written before start(), because the menu and the settings read
// them in their start steps. The constructor and destructor both reset the settings record and the
// quality settings, which are shared by the whole process. A test may call start() more than once;
// the store is not cleared in between, so what an earlier round stored is still there.
class PauseMenuLevel : public test::GameSceneFixture {
protected:
    PauseMenuLevel() {
        test::reset_settings_record();
        eng::quality().reset();
    }
    ~PauseMenuLevel() override {
        test::reset_settings_record();
        eng::quality().reset();
    }
    eng::Store& store() { return engine().store(); }
    // Loads the first level with a control scheme and runs its start steps.
    void start(ControlScheme scheme = ControlScheme::Touch, const std::string& level = "scenes/level1.json") {
        eng::apply_control_scheme(engine().input(), scheme);
        store().SetInt("Tut", 1);
        load_scene(level);
        run_frames(1);
        ASSERT_TRUE(pm());
    }
    // The same through the build list, so that the level knows its build index.
    void start_from_build_list() {
        // The list comes first because load_now() takes an index into it.
        engine().scenes().load_build_list();
        eng::apply_control_scheme(engine().input(), ControlScheme::Touch);
        store().SetInt("Tut", 1);
        engine().scenes().load_now(2);
        run_frames(1);
        ASSERT_TRUE(pm());
    }
    // Looks the menu up anew at each call, since a reload replaces the object: a pointer kept from
    // before ReScene() or a second start() would be stale. Gives nullptr when the object or its
    // component is missing.
    PauseMenu* pm() {
        const eng::Object* o = scene().find_path("/Pause menu/Menu");
        return o ? o->get_component<PauseMenu>() : nullptr;
    }
    // Unlike pm() this has no null check. It relies on start() having found the menu, which lies
    // below the same object.
    game::Pausepress* press() { return scene().find_path("/Pause menu")->get_component<game::Pausepress>(); }
    bool open() { return pm()->object()->active_self(); }
    // One full press, with a frame for the key going down and one for it coming up. Without the
    // release, a second call would not be a new press. The menu opens or closes within the call,
    // so tests can check the result right after it.
    void escape() {
        engine().input().key_event("escape", true);
        run_frames(1);
        engine().input().key_event("escape", false);
        run_frames(1);
    }
    // The menu's fields hold a settings row, not the slider itself, so the widget is searched for
    // in the row's children. list() does the same for dropdowns.
    static eng::Slider* slider(const eng::Ref<eng::Object>& o) {
        return o->get_component_in_children<eng::Slider>(true);
    }
    static eng::Dropdown* list(const eng::Ref<eng::Object>& o) {
        return o->get_component_in_children<eng::Dropdown>(true);
    }
    // The camera sits on the object in Player; the desktop walking controller sits on that
    // object's parent, which is why other tests go through parent() to reach it.
    eng::Camera* view_camera() { return pm()->Player->get_component<eng::Camera>(); }
};

TEST_F(PauseMenuLevel, AFreshStoreShowsTheDefaultSwitchesAndWritesNP) {
    start();
    PauseMenu* m = pm();
    struct Case {
        const char* name;
        eng::Toggle* toggle;
        bool on;
    };
    // The name goes into the failure message, since a toggle's state alone would not tell which
    // row failed.
    for (const Case& c : {Case{"visual explosions", m->EVisTgl.get(), true},
                          Case{"collision damage", m->CDmgTgl.get(), false},
                          Case{"collapses", m->CollapsTgl.get(), true},
                          Case{"better physics", m->PhysTgl.get(), false},
                          Case{"lights", m->ExLightTgl.get(), true},
                          Case{"terrain deformation", m->TerDeformTgl.get(), false},
                          Case{"smoke", m->smokeTgl.get(), true},
                          Case{"extra debris", m->addDebTgl.get(), true},
                          Case{"ambient occlusion", m->AOTgl.get(), true},
                          Case{"vignette", m->vignetteTgl.get(), true}}) {
        ASSERT_TRUE(c.toggle) << c.name;
        EXPECT_EQ(c.toggle->is_on(), c.on) << c.name;
    }
    const scenesettings& ss = *scenesettings::SS;
    EXPECT_FALSE(ss.ProDest);
    EXPECT_TRUE(ss.Collapses && ss.Smoke && ss.Light && ss.AdditionDebs);
    EXPECT_FALSE(ss.TerDeform);
    EXPECT_FALSE(scenesettings::NP);
    EXPECT_EQ(scenesettings::explosion, 1);
    EXPECT_TRUE(store().HasKey("NP"));
    // A switch at its default leaves no key behind. Of the keys looked at here, NP is the one that
    // a first start writes.
    for (const char* key : {"TerDeform", "NoSmoke", "NoLight", "NoCollapses", "NoAO", "NoVignette", "ColDamage"})
        EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_TRUE(m->ambientOcclusion->active_self());
    EXPECT_EQ(m->debsLvlSlid->value(), 0);
    escape();
    // The text is read after the menu has opened. A fresh store counts as a debris value of 10,
    // shown tenfold as 100%.
    EXPECT_EQ(m->debrT->text, "100%");
}

TEST_F(PauseMenuLevel, StoredSwitchesAreRestoredAndTheirHandlersRun) {
    // The presence of a key is what flips a switch, and the direction depends on the key: the ones
    // beginning with "No" turn something off that is on by default, while ColDamage turns on
    // something that is off.
    for (const char* key : {"NoSmoke", "ColDamage", "NoVignette", "NoVisExpl"}) store().SetString(key, "");
    store().SetInt("type", 3);
    start();
    PauseMenu* m = pm();
    EXPECT_FALSE(m->smokeTgl->is_on());
    // Checked beside the toggle because restoring must also run the toggle's handler: a switch
    // that merely looked off would leave Smoke true.
    EXPECT_FALSE(scenesettings::SS->Smoke);
    EXPECT_TRUE(m->CDmgTgl->is_on());
    EXPECT_TRUE(scenesettings::SS->ProDest);
    EXPECT_FALSE(m->vignette->active_self());
    EXPECT_EQ(scenesettings::explosion, 0);
    EXPECT_EQ(m->debsLvlSlid->value(), 3);
    EXPECT_EQ(scenesettings::type, 3);
}

TEST_F(PauseMenuLevel, AStoredGameSpeedIsStillInForceAfterTheSceneStarts) {
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        SCOPED_TRACE(eng::control_scheme_name(scheme));
        // Written again in each round, so the second scheme does not depend on what the first
        // round left in the store.
        store().SetFloat("GameSpeed", 0.7f);
        start(scheme);
        // Two more frames give a later start step or update the chance to overwrite the speed. The
        // four values checked below must agree: the settings' rate, the engine's time scale, the
        // menu's own gams and the store.
        run_frames(2);
        EXPECT_FLOAT_EQ(scenesettings::rate, 0.7f);
        EXPECT_FLOAT_EQ(eng::time().scale(), 0.7f);
        EXPECT_FLOAT_EQ(pm()->gams, 0.7f);
        EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed"), 0.7f);
    }
}

TEST_F(PauseMenuLevel, InEveryLevelTheMenuStartsAfterTheSettingsAndBeforeBothPlayerRigs) {
    // Start steps run in file order, and the rigs' controllers read gams when they start.
    for (const char* level : {"scenes/level1.json", "scenes/level2.json"}) {
        SCOPED_TRACE(level);
        start(ControlScheme::Touch, level);
        std::vector<std::string> order;
        for (const eng::Object* o : scene().roots()) order.push_back(o->name());
        // Gives a root's place in the file, or order.size() for a name that is not a root.
        const auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
        // Rules out the "not found" value for the menu before places are compared. A missing
        // Settings then fails the next line by itself, since order.size() is not below the menu's
        // place.
        ASSERT_LT(at("Pause menu"), static_cast<long>(order.size()));
        EXPECT_LT(at("Settings"), at("Pause menu"));
        EXPECT_LT(at("Pause menu"), at("Player"));
        EXPECT_LT(at("Pause menu"), at("Touch player"));
    }
}

TEST_F(PauseMenuLevel, EscapeOpensThenClosesAndStoresTheSettings) {
    start(ControlScheme::Desktop);
    ASSERT_FALSE(open());
    escape();
    EXPECT_TRUE(open());
    EXPECT_TRUE(press()->paused);
    EXPECT_EQ(eng::time().scale(), 0);
    EXPECT_FALSE(engine().input().cursor_locked()) << "the pointer is free to use the menu";
    EXPECT_FALSE(pm()->gun->active_self());
    // Opening stores nothing. The settings are written on the way out, as the list of keys at the
    // end of this test shows.
    EXPECT_FALSE(store().HasKey("sens"));
    escape();
    EXPECT_FALSE(open());
    EXPECT_FALSE(press()->paused);
    // The game goes on at the stored or default rate, here 0.3, and not at 1.
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
    EXPECT_TRUE(engine().input().cursor_locked()) << "the desktop look takes the pointer back";
    EXPECT_TRUE(pm()->gun->active_self());
    for (const char* key : {"type", "liteexpl", "debries", "glas", "col", "explosion", "reloadmultiply", "sens", "MscV",
                            "FXV", "FOV", "MastV", "Scat"})
        EXPECT_TRUE(store().HasKey(key)) << key;
}

TEST_F(PauseMenuLevel, OpeningAndClosingWithoutTouchingAnythingChangesNothing) {
    start();
    ASSERT_FLOAT_EQ(eng::time().fixed_step(), 0.01f);
    // The first press opens the menu and the second closes it, which stores every value. Reading a
    // slider back must therefore give the same number that was put into it, or each pause would
    // shift the settings a little.
    escape();
    escape();
    EXPECT_FLOAT_EQ(eng::time().fixed_step(), 0.01f);
    EXPECT_FLOAT_EQ(scenesettings::rate, 0.3f);
    EXPECT_FLOAT_EQ(scenesettings::FDT, 0.9f);
    EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed"), 0.3f);
    // The fallback of -9 lies outside the range of both settings (-1 to 5 for the detail level, 0
    // to 10 for debris), so a missing key cannot pass for a stored value.
    EXPECT_EQ(store().GetInt("type", -9), 0);
    EXPECT_EQ(store().GetInt("debries", -9), 10);
    EXPECT_FLOAT_EQ(store().GetFloat("FOV"), 60);
    EXPECT_FLOAT_EQ(store().GetFloat("sens"), 1);
    EXPECT_FLOAT_EQ(store().GetFloat("Scat", -1), 0) << "a fresh store's scatter is 0";
}

TEST_F(PauseMenuLevel, TheOptionListsShowTheChoicesTheLevelPlaysWith) {
    store().SetInt("col", 2);             // high, chosen in an earlier run
    store().SetInt("explosionpack", 0);   // classic
    // Set straight in the static field and not in the store: the value has to survive the level's
    // start steps, while col and explosionpack have to come out of the store.
    scenesettings::liteexpl = 0;          // fast, chosen in an earlier level of this run
    start();
    escape();
    ASSERT_TRUE(open());
    struct Case {
        const char* name;
        eng::Dropdown* list;
        int shown;
    };
    for (const Case& c : {Case{"collision quality", list(pm()->drpdnCol), 2},
                          Case{"tool explosions", list(pm()->drpdnLite), 0},
                          Case{"explosion set", list(pm()->drpdnPack), 0}}) {
        ASSERT_TRUE(c.list) << c.name;
        EXPECT_EQ(c.list->value(), c.shown) << c.name;
    }
    // Showing a choice in a list can run the list's handler, so the settings are checked again
    // after the menu has opened.
    EXPECT_EQ(scenesettings::col, 2);
    EXPECT_EQ(scenesettings::liteexpl, 0);
    EXPECT_EQ(scenesettings::explosionpack, 0);
}

TEST_F(PauseMenuLevel, AnEscapeThatClosesAnOptionListLeavesTheMenuOpen) {
    start(ControlScheme::Desktop);
    escape();
    eng::Dropdown* d = scene().find_path("/Pause menu/Menu/Card/Pages/Game/Collision quality/List")
                           ->get_component<eng::Dropdown>();
    // With a list open, Escape belongs to the list. It takes one press to close the list and
    // another to close the menu, and the time scale must stay 0 in between.
    d->set_expanded(true);
    escape();
    EXPECT_FALSE(d->expanded);
    EXPECT_TRUE(open());
    EXPECT_EQ(eng::time().scale(), 0);
    escape();
    EXPECT_FALSE(open());
}

TEST_F(PauseMenuLevel, TheKeyboardAloneOpensTheMenuAndContinuesFromIt) {
    start(ControlScheme::Desktop);
    escape();
    ASSERT_TRUE(open());
    auto& events = eng::EventSystem::of(scene());
    ASSERT_TRUE(events.selected());
    EXPECT_EQ(events.selected()->object(), pm()->focusOnOpen.get()) << "the focus starts on Continue";
    // If "down" moved the focus away from Continue, "return" would press a different button and
    // the menu would not close, so the checks below also cover the first key.
    for (const char* k : {"down", "return"}) {  // the first key shows the focus, Enter presses
        engine().input().key_event(k, true);
        run_frames(1);
        engine().input().key_event(k, false);
        run_frames(1);
    }
    EXPECT_FALSE(open());
    EXPECT_FALSE(press()->paused);
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
}

TEST_F(PauseMenuLevel, TheRateButtonHandsTheBuildsHttpsPageToTheOpener) {
    start_from_build_list();
    pm()->GamePage();
    const std::vector<std::string>& opened = engine().url_opener().opened();
    ASSERT_EQ(opened.size(), 1u);
    // rfind with position 0 can match at the very start or not at all, which makes it a test for
    // the prefix.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
}

TEST_F(PauseMenuLevel, EscapeAnswersAQuestionNoBeforeItClosesTheMenu) {
    // Both questions go through the same steps by way of a pointer to the member function. The
    // level is loaded afresh for each, so the second round starts from a closed menu.
    for (const auto ask : {&PauseMenu::confmenu, &PauseMenu::confdesk}) {
        start(ControlScheme::Desktop);
        escape();
        (pm()->*ask)();
        ASSERT_TRUE(pm()->asking());
        escape();
        EXPECT_FALSE(pm()->asking());
        EXPECT_TRUE(open()) << "the menu stays open behind the question";
        // Asking about the main menu sets the scale to 1, so a 0 here means that Escape answered
        // through the cancel path, which stops time again, and did not just hide the question.
        EXPECT_EQ(eng::time().scale(), 0) << "and the game stays stopped";
        escape();
        EXPECT_FALSE(open());
        EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
    }
}

TEST_F(PauseMenuLevel, LeavingThroughTheWeaponEntryOpensTheWeaponMenuWhichEscapeCloses) {
    start(ControlScheme::Desktop);
    escape();
    pm()->Weaponry();
    EXPECT_FALSE(open());
    // The pause menu is closed but the game stays paused, so the state cannot be read from open()
    // alone. That is why paused and the time scale are checked beside it at each step.
    EXPECT_EQ(eng::time().scale(), 0) << "the weapon menu holds the game";
    EXPECT_TRUE(press()->paused);
    escape();
    EXPECT_FALSE(open()) << "this press closes the weapon menu";
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
    EXPECT_FALSE(press()->paused);
    // One more press shows that Escape has gone back to the pause menu once the weapon menu is
    // closed.
    escape();
    EXPECT_TRUE(open());
}

TEST_F(PauseMenuLevel, TheMainMenuButtonInTheEditorReturnsToItWithoutStoring) {
    start(ControlScheme::Desktop);
    escape();
    // With bld set, confmenu() leaves at once instead of asking, which is why menuquite is
    // expected to be inactive below.
    pm()->bld = true;
    slider(pm()->sldrSens)->set_value(6);
    pm()->confmenu();
    EXPECT_FALSE(open());
    EXPECT_FALSE(press()->paused);
    EXPECT_EQ(scenesettings::rate, 1);
    EXPECT_EQ(eng::time().scale(), 1);
    EXPECT_TRUE(pm()->gun->active_self());
    EXPECT_FALSE(pm()->menuquite->active_self());
    // The sensitivity moved to 6 reaches the controller although it is not written to the store:
    // applying and storing are separate steps, and this way out takes the first alone.
    EXPECT_FLOAT_EQ(pm()->Player->parent()->get_component<eng::FirstPersonController>()->mouseLook.xSensitivity, 6);
    EXPECT_FALSE(store().HasKey("sens"));
}

TEST_F(PauseMenuLevel, TheSpeedSliderTakesEffectOnResumeAndIsStored) {
    start();
    escape();
    slider(pm()->sldrGS)->set_value(2);
    // Game time is compared for exact equality after ten frames, which holds because a scale of 0
    // adds nothing to it.
    const double game = eng::time().game();
    run_frames(10);
    EXPECT_EQ(eng::time().game(), game) << "time stays stopped while the menu is open";
    // The slider writes to gams at once, while the time scale stays 0 until Contin() applies it.
    EXPECT_FLOAT_EQ(pm()->gams, 2);
    pm()->Contin();
    EXPECT_FALSE(open());
    EXPECT_FALSE(press()->paused);
    EXPECT_FLOAT_EQ(eng::time().scale(), 2);
    EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed"), 2);
    EXPECT_FLOAT_EQ(pm()->hudGS->value(), 2) << "the HUD slider follows";
}

TEST_F(PauseMenuLevel, TheDetailLevelIsTruncatedAndClamped) {
    start();
    struct Case {
        float amt;
        int type;
    };
    // The amount is cut toward zero and held within -1 to 5. 7.9 becomes 5, 2.7 becomes 2, and
    // -0.5 becomes 0, where rounding down would give -1.
    for (const Case& c : {Case{7.9f, 5}, Case{-3, -1}, Case{2.7f, 2}, Case{-0.5f, 0}, Case{5, 5}}) {
        pm()->DebriesAmount(c.amt);
        EXPECT_EQ(scenesettings::type, c.type) << c.amt;
        EXPECT_EQ(store().GetInt("type", -9), c.type) << c.amt;
    }
    // Converting a NaN to int is undefined in C++, so the handler has to turn it away before the
    // cast. The last case above left the type at 5, and that is what must remain.
    pm()->DebriesAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(scenesettings::type, 5) << "not a number changes nothing";
}

TEST_F(PauseMenuLevel, TheDebrisSliderShowsTenfoldPercentAndStores) {
    start();
    escape();
    pm()->Tgldebr->set_value(4);
    EXPECT_EQ(pm()->debrT->text, "40%");
    EXPECT_EQ(scenesettings::debries, 4);
    EXPECT_EQ(store().GetInt("debries", -9), 4);
}

TEST_F(PauseMenuLevel, AStoredDebrisValueOutOfRangeIsBroughtIntoTheSlidersRange) {
    struct Case {
        int stored;
        const char* shown;
        int kept;
    };
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // Either extreme would overflow an int if it were multiplied by ten for the percent text
    // before being clamped.
    for (const Case& c : {Case{2147483647, "100%", 10}, Case{-2147483647 - 1, "0%", 0}, Case{7, "70%", 7}}) {
        store().SetInt("debries", c.stored);
        start();
        escape();
        EXPECT_EQ(pm()->debrT->text, c.shown) << c.stored;
        EXPECT_EQ(scenesettings::debries, c.kept) << c.stored;
        // Closing writes the clamped value back, so 2147483647 in the store is replaced by 10. The
        // debris budget behaves differently: a stored number that is no choice is left alone.
        escape();
        EXPECT_EQ(store().GetInt("debries", -9), c.kept) << c.stored;
    }
}

TEST_F(PauseMenuLevel, ClearingDebrisRemovesEverySecondOrAllLooseFragments) {
    start();
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "half");
        std::vector<eng::Object*> frags;
        for (int i = 0; i < 5; ++i) {
            eng::Object* f = scene().create_object("Fragment " + std::to_string(i));
            f->set_tag("Debries");
            f->add_component<eng::Rigidbody>();
            frags.push_back(f);
        }
        eng::Object* stuck = scene().create_object("Fragment without a body");
        stuck->set_tag("Debries");
        // ClearDebr() counts places in the tag list, so the list is taken before the call and the
        // expectation uses the same indices. The fragment without a body also takes up a place,
        // though it is not removed.
        const std::vector<eng::Object*> listed = scene().find_all_with_tag("Debries");
        ASSERT_EQ(listed.size(), 6u);
        pm()->ClearDebr(all);
        for (size_t i = 0; i < listed.size(); ++i) {
            const bool has_body = listed[i]->get_component<eng::Rigidbody>() != nullptr;
            // When half are cleared, the fragments with a body at places 0, 2, 4 and so on go.
            // When all are cleared, the body alone decides.
            const bool removed = has_body && (all || i % 2 == 0);
            // Removed objects are just marked until the next frame, so the pointers in listed can
            // still be read here.
            EXPECT_EQ(listed[i]->destroy_pending(), removed) << listed[i]->name();
        }
        run_frames(1);
        // Clears what the round left over, since the next one expects exactly six tagged objects.
        // The frame before it lets the marked ones go first, and the frame after it carries out
        // these removals.
        for (eng::Object* o : scene().find_all_with_tag("Debries")) scene().destroy(o);
        run_frames(1);
    }
}

TEST_F(PauseMenuLevel, RestartingTheLevelTurnsTerrainDeformationOff) {
    start_from_build_list();
    // Switched on through the toggle, so that its handler sets the field and writes the key. The
    // restart then has both to undo.
    pm()->TerDeformTgl->set_is_on(true);
    ASSERT_TRUE(scenesettings::SS->TerDeform);
    ASSERT_TRUE(store().HasKey("TerDeform"));
    pm()->ReScene();
    run_frames(2);
    // ReScene() has replaced the scene, so the menu is looked up again before its toggle is read.
    ASSERT_TRUE(pm());
    EXPECT_FALSE(scenesettings::SS->TerDeform);
    EXPECT_FALSE(pm()->TerDeformTgl->is_on());
    EXPECT_FALSE(store().HasKey("TerDeform"));
}

TEST_F(PauseMenuLevel, TheStoredFieldOfViewReachesTheCameraAndSurvivesAPause) {
    store().SetFloat("FOV", 75);
    start();
    EXPECT_FLOAT_EQ(view_camera()->fieldOfView, 75);
    escape();
    EXPECT_FLOAT_EQ(scenesettings::FOV, 75);
    // The slider must show the stored angle when the menu opens, because closing stores what the
    // slider holds: a slider still at its default would overwrite 75.
    EXPECT_FLOAT_EQ(slider(pm()->sldrFOV)->value(), 75);
    escape();
    EXPECT_FLOAT_EQ(store().GetFloat("FOV"), 75);
}

TEST_F(PauseMenuLevel, DesktopLookFollowsTheStoredAndTheChosenSensitivity) {
    store().SetFloat("sens", 3);
    start(ControlScheme::Desktop);
    auto* fpc = pm()->Player->parent()->get_component<eng::FirstPersonController>();
    ASSERT_TRUE(fpc);
    EXPECT_FLOAT_EQ(fpc->mouseLook.xSensitivity, 3);
    EXPECT_FLOAT_EQ(fpc->mouseLook.ySensitivity, 3);
    escape();
    EXPECT_FLOAT_EQ(slider(pm()->sldrSens)->value(), 3);
    // The controller is checked after the menu has closed, and both axes take the one slider
    // value. The fpc pointer stays good because a pause does not reload the level.
    slider(pm()->sldrSens)->set_value(5);
    escape();
    EXPECT_FLOAT_EQ(fpc->mouseLook.xSensitivity, 5);
    EXPECT_FLOAT_EQ(fpc->mouseLook.ySensitivity, 5);
    EXPECT_FLOAT_EQ(store().GetFloat("sens"), 5);
}

TEST_F(PauseMenuLevel, AMouseLookRotatorStandsStillWhileOpenAndTurnsAgainAfter) {
    start(ControlScheme::Desktop);
    // Added after the level has started, so the menu has to look for a rotator when it opens and
    // not just at its own start.
    auto* rot = pm()->Player->add_component<eng::MouseRotator>();
    rot->rotationSpeed = 4;
    escape();
    EXPECT_EQ(rot->rotationSpeed, 0);
    // Opening moves the rotator's speed into sens before setting it to 0, and closing puts it
    // back. Done in the other order, 0 would be saved and the view would stay still after the
    // pause.
    EXPECT_FLOAT_EQ(scenesettings::sens, 4);
    escape();
    EXPECT_FLOAT_EQ(rot->rotationSpeed, 4);
}

TEST_F(PauseMenuLevel, TouchLookSpeedAndHudPauseUseTheStoredValues) {
    store().SetFloat("sens", 2.5f);
    store().SetFloat("GameSpeed", 0.7f);
    start(ControlScheme::Touch);
    EXPECT_FLOAT_EQ(pm()->Player->get_component<game::LookRotator>()->speed, 2.5f);
    auto* hud = scene().find_path("/Touch player/HUD")->get_component<game::HUDController>();
    hud->PauseTime(true);
    EXPECT_EQ(eng::time().scale(), 0);
    // Resuming from the HUD uses the same rate as the pause menu, so it must have been filled from
    // the store even though the menu was not opened.
    hud->PauseTime(false);
    EXPECT_FLOAT_EQ(scenesettings::rate, 0.7f) << "not the slider's starting 0.3";
}

TEST_F(PauseMenuLevel, TheTouchHudSettingsButtonOpensTheMenuAndBackClosesIt) {
    start(ControlScheme::Touch);
    auto* button = scene().find_path("/Touch player/HUD/Settings")->get_component<eng::Button>();
    button->press();
    EXPECT_TRUE(open());
    EXPECT_EQ(eng::time().scale(), 0);
    EXPECT_FALSE(scene().find_path("/Touch player/HUD")->active_self()) << "the play controls hide";
    escape();
    EXPECT_FALSE(open());
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.3f);
}

TEST_F(PauseMenuLevel, CancellingTheMainMenuQuestionStopsTheGameAgain) {
    start();
    escape();
    pm()->confmenu();
    EXPECT_TRUE(pm()->menuquite->active_self());
    // The main menu question lets time run at 1 while it is shown, so cancle() has to set the
    // scale back to 0 as well as hide the question.
    EXPECT_EQ(eng::time().scale(), 1);
    pm()->cancle();
    EXPECT_FALSE(pm()->menuquite->active_self());
    EXPECT_EQ(eng::time().scale(), 0);
    pm()->confdesk();
    EXPECT_TRUE(pm()->deskquite->active_self());
    // Asked while the other question is still open: confmenu() has to close that one itself, with
    // no cancle() in between.
    pm()->confmenu();
    EXPECT_FALSE(pm()->deskquite->active_self()) << "one question at a time";
}

TEST_F(PauseMenuLevel, LeavingTheLevelStoresChangedValuesFirst) {
    for (const char* exit : {"ReScene", "menu", "desk"}) {
        SCOPED_TRACE(exit);
        start_from_build_list();
        escape();
        // The sliders are moved with the menu open and the exit is called directly. Contin() does
        // not run, so the exit has to store the values itself.
        slider(pm()->sldrSens)->set_value(4);
        slider(pm()->sldrScat)->set_value(12);
        slider(pm()->sldrGS)->set_value(1.5f);
        // The handler is found by its name in the type information, so a renamed or unregistered
        // method stops the test at the next line.
        const eng::MethodInfo* m = pm()->type_info().find_method(exit);
        ASSERT_TRUE(m);
        m->call(*pm(), nlohmann::json());
        EXPECT_FLOAT_EQ(store().GetFloat("sens"), 4);
        EXPECT_FLOAT_EQ(store().GetFloat("Scat"), 12);
        EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed"), 1.5f) << "the speed chosen to resume at";
        // Puts the store back before the next exit is tried. Otherwise 4, 12 and 1.5 from this
        // round would still be there and the next exit would pass without storing anything.
        store().SetFloat("GameSpeed", 0.3f);
        store().DeleteKey("sens");
        store().DeleteKey("Scat");
        run_frames(1);
    }
    // Checked after the loop because "desk", the exit that quits, comes last.
    EXPECT_TRUE(engine().quit_requested());
}

TEST_F(PauseMenuLevel, APhysicsQualityThatIsNotPositiveAndFiniteIsRefused) {
    start();
    struct Case {
        float speed;
        float fdt;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Zero, a negative number, infinity and NaN must leave 0.9 in place. The 1.8 at the end shows
    // that a usable value does get through, so the handler does not simply refuse everything.
    for (const Case& c : {Case{0, 0.9f}, Case{-1, 0.9f}, Case{inf, 0.9f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.9f}, Case{1.8f, 1.8f}}) {
        // Set again for each case so that an earlier result cannot hide a wrong one.
        scenesettings::FDT = 0.9f;
        pm()->PhysQualSpeedB(c.speed);
        EXPECT_FLOAT_EQ(scenesettings::FDT, c.fdt) << c.speed;
    }
    // The slider's own range may reach zero in another level: the handler refuses it too.
    eng::Slider* s = slider(pm()->sldrPQ);
    // The minimum is lowered first so that the slider accepts 0 and passes it on to the handler.
    s->set_min_value(0);
    scenesettings::FDT = 0.9f;
    s->set_value(0);
    EXPECT_FLOAT_EQ(scenesettings::FDT, 0.9f);
}

TEST_F(PauseMenuLevel, SliderReadoutsSayWhatEachSliderIsSetTo) {
    start();
    escape();
    struct Case {
        const char* slider;
        float value;
        const char* shown;
    };
    const std::string page = "/Pause menu/Menu/Card/Pages/Game/";
    // Each row has its own format: two decimals for the speed, a percentage for a volume from 0 to
    // 1, a degree sign for the angle and a whole number for the detail level.
    for (const Case& c : {Case{"Game speed", 2, "2.00"}, Case{"Effects volume", 0.35f, "35%"},
                          Case{"Field of view", 75, "75\u00b0"}, Case{"Destruction detail", 3, "3"}}) {
        scene().find_path(page + c.slider + "/Slider")->get_component<eng::Slider>()->set_value(c.value);
        // The text is read one frame after the slider moves, which leaves the readout an update in
        // which to follow.
        run_frames(1);
        EXPECT_EQ(scene().find_path(page + c.slider + "/Value")->get_component<eng::Text>()->text, c.shown) << c.slider;
    }
}

// Graphics pages ------------------------------------------------------------------------------

class GraphicsPages : public PauseMenuLevel {
protected:
    // Each test in this group begins with the menu already open, so a first escape() would close
    // it. Tests that need it closed call Contin() first.
    void SetUp() override {
        start();
        escape();
    }
    bool shown(const eng::Ref<eng::Object>& o) { return o->active_self(); }
    // The order matters: the custom level takes its values from the level in force when it is
    // chosen, so the preset has to be chosen first.
    void choose_preset_then_custom(int preset) {
        list(pm()->drpdnQS)->set_value(preset);
        list(pm()->drpdnQS)->set_value(eng::QualitySettings::kCustomLevel);
    }
};

TEST_F(GraphicsPages, EachPresetIsCarriedIntoTheCustomLevel) {
    const auto presets = eng::default_quality_levels();
    for (int p = 0; p < eng::QualitySettings::kCustomLevel; ++p) {
        const eng::QualityLevel& from = presets[static_cast<size_t>(p)];
        SCOPED_TRACE(from.name);
        // A custom level unlike the preset, so that a part left unapplied shows.
        eng::QualityLevel odd = from;
        // 3 minus the limit differs from the limit for any whole number, since equality would need
        // a limit of 1.5: 0 gives 3, 1 gives 2 and 2 gives 1.
        odd.textureLimit = 3 - from.textureLimit;
        odd.asyncUploadTimeSlice = from.asyncUploadTimeSlice + 3;
        odd.shadowDistance = from.shadowDistance + 7;
        odd.antiAliasing = from.antiAliasing == 8 ? 0 : 8;
        odd.shadows = from.shadows == eng::ShadowMode::Disable ? eng::ShadowMode::All : eng::ShadowMode::Disable;
        eng::quality().set_level_at(eng::QualitySettings::kCustomLevel, odd);
        choose_preset_then_custom(p);
        ASSERT_EQ(eng::quality().level(), eng::QualitySettings::kCustomLevel);
        const eng::QualityLevel& got = eng::quality().current();
        EXPECT_EQ(got.textureLimit, from.textureLimit);
        EXPECT_EQ(got.asyncUploadTimeSlice, from.asyncUploadTimeSlice);
        // The distance passes through a slider whose handler drops the fraction, so the preset's
        // own fraction is not expected to survive.
        EXPECT_EQ(got.shadowDistance, std::trunc(from.shadowDistance));
        EXPECT_EQ(got.antiAliasing, from.antiAliasing);
        // The carried mode is compared just as on or off, because the shadow quality list sets
        // mode and resolution together and its options do not cover each pairing.
        EXPECT_EQ(got.shadows == eng::ShadowMode::Disable, from.shadows == eng::ShadowMode::Disable);
        // With shadows off the resolution is left as it was, here the one in the odd level, so it
        // is compared for presets with shadows alone.
        if (from.shadows != eng::ShadowMode::Disable) {
            EXPECT_EQ(got.shadowResolution, from.shadowResolution);
        }
        // The texture list counts the other way from the limit: limit 0 is option 3, and limit 1
        // is option 2.
        EXPECT_EQ(list(pm()->drpdnTQ)->value(), 3 - from.textureLimit);
        EXPECT_EQ(slider(pm()->drpdnUTS)->value(), static_cast<float>(from.asyncUploadTimeSlice));
        EXPECT_TRUE(shown(pm()->Prosettings));
        EXPECT_FALSE(shown(pm()->graph));
    }
}

TEST_F(GraphicsPages, APresetWithoutShadowsKeepsThemOffInTheCustomLevel) {
    choose_preset_then_custom(0);
    EXPECT_EQ(list(pm()->drpdnSQ)->value(), 0);
    EXPECT_EQ(eng::quality().shadows(), eng::ShadowMode::Disable);
}

TEST_F(GraphicsPages, HalfTexturesAndFourSamplesShowAsTheirOptions) {
    eng::QualityLevel preset = eng::quality().level_at(1);
    // Both values are changed in the preset before it is chosen. Limit 1 must show as option 3 - 1
    // = 2, and four samples must show as option 2 as well. Reading the quality settings afterwards
    // makes sure that setting the lists did not change what they show.
    preset.textureLimit = 1;
    preset.antiAliasing = 4;
    eng::quality().set_level_at(1, preset);
    choose_preset_then_custom(1);
    EXPECT_EQ(list(pm()->drpdnTQ)->value(), 2);
    EXPECT_EQ(list(pm()->drpdnAA)->value(), 2);
    EXPECT_EQ(eng::quality().texture_limit(), 1);
    EXPECT_EQ(eng::quality().anti_aliasing(), 4);
}

TEST_F(GraphicsPages, TheShadowDistanceSliderIsTruncated) {
    choose_preset_then_custom(3);
    // 37.8 becomes 37 and is not rounded to 38.
    slider(pm()->drpdnSD)->set_value(37.8f);
    EXPECT_EQ(eng::quality().shadow_distance(), 37);
}

TEST_F(GraphicsPages, ShadowQualityOptionsSetModeResolutionProjectionAndCascades) {
    choose_preset_then_custom(3);
    using M = eng::ShadowMode;
    using R = eng::ShadowResolution;
    using P = eng::ShadowProjection;
    struct Case {
        int option;
        M mode;
        R res;
        P proj;
        int cascades;
    };
    // One option sets four things at once. The options are applied in turn without a reset, so
    // each has to overwrite what the one before it set, such as the two cascades left by option 3.
    for (const Case& c : {Case{1, M::HardOnly, R::Low, P::CloseFit, 0}, Case{2, M::HardOnly, R::Medium, P::CloseFit, 2},
                          Case{3, M::All, R::High, P::StableFit, 2}, Case{4, M::All, R::VeryHigh, P::StableFit, 4}}) {
        list(pm()->drpdnSQ)->set_value(c.option);
        EXPECT_EQ(eng::quality().shadows(), c.mode) << c.option;
        EXPECT_EQ(eng::quality().shadow_resolution(), c.res) << c.option;
        EXPECT_EQ(eng::quality().shadow_projection(), c.proj) << c.option;
        EXPECT_EQ(eng::quality().shadow_cascades(), c.cascades) << c.option;
    }
    list(pm()->drpdnSQ)->set_value(0);
    EXPECT_EQ(eng::quality().shadows(), M::Disable);
    // Option 4 was the last one chosen before "off", and its resolution is still in place: option
    // 0 changes the mode and nothing else checked here.
    EXPECT_EQ(eng::quality().shadow_resolution(), R::VeryHigh) << "off leaves the rest";
}

TEST_F(GraphicsPages, LeavingCustomForAPresetSwapsThePagesBack) {
    pm()->GraphicSettings();
    EXPECT_TRUE(shown(pm()->graph));
    EXPECT_FALSE(shown(pm()->game));
    eng::Dropdown* qs = list(pm()->drpdnQS);
    // The list is opened as a player would have it, because choosing the custom level hides the
    // page that the list is on.
    qs->set_expanded(true);
    qs->set_value(eng::QualitySettings::kCustomLevel);
    EXPECT_FALSE(qs->expanded) << "the open list closes";
    EXPECT_TRUE(shown(pm()->Prosettings));
    EXPECT_FALSE(shown(pm()->graph));
    // The custom page has a quality list of its own. Choosing a preset there must also move the
    // first list, or the graphics page would come back showing the custom level.
    list(pm()->drpdnQS2)->set_value(4);
    EXPECT_EQ(eng::quality().level(), 4);
    EXPECT_EQ(qs->value(), 4);
    EXPECT_TRUE(shown(pm()->graph));
    EXPECT_FALSE(shown(pm()->Prosettings));
}

TEST_F(GraphicsPages, OpeningShowsTheQualityLevelInForceAndTheGamePageAlone) {
    pm()->Contin();
    // The level is changed while the menu is closed. Opening has to read it into the list, and
    // setting the list must not write another level back, hence the check on both.
    eng::quality().set_level(1);
    escape();
    EXPECT_EQ(list(pm()->drpdnQS)->value(), 1);
    EXPECT_EQ(eng::quality().level(), 1);
    EXPECT_TRUE(shown(pm()->game));
    EXPECT_FALSE(shown(pm()->graph));
    EXPECT_FALSE(shown(pm()->Prosettings));
}

TEST_F(GraphicsPages, WithTheCustomLevelActiveTheGraphicsButtonLeadsStraightToItsPage) {
    choose_preset_then_custom(2);
    pm()->Contin();
    escape();
    EXPECT_EQ(list(pm()->drpdnQS)->value(), eng::QualitySettings::kCustomLevel);
    EXPECT_TRUE(shown(pm()->game));
    // The custom level does not bring up its own page by itself. GraphicSettings() decides between
    // the two graphics pages when it is pressed.
    EXPECT_FALSE(shown(pm()->Prosettings)) << "opening shows the game page alone";
    pm()->GraphicSettings();
    EXPECT_TRUE(shown(pm()->Prosettings));
    EXPECT_FALSE(shown(pm()->graph));
    EXPECT_FALSE(shown(pm()->game));
}

TEST_F(GraphicsPages, TheDebrisListSetsTheBudgetStoresItAndShowsItAfterARestart) {
    eng::Dropdown* d = list(pm()->drpdnDebris);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->options[static_cast<size_t>(d->value())], "1000") << "the default";
    EXPECT_EQ(scenesettings::debris_budget, 1000);
    // The list's index is turned into a number of pieces, and that number is what gets stored:
    // index 0 stores 250, index 4 stands for 3000.
    d->set_value(0);
    EXPECT_EQ(scenesettings::debris_budget, 250);
    EXPECT_EQ(store().GetInt("DebrisBudget", -1), 250);
    d->set_value(4);
    EXPECT_EQ(scenesettings::debris_budget, 3000);
    // The level is loaded again with the store untouched, so the list has to find its way back
    // from the stored 3000 to the matching option.
    start();
    escape();
    EXPECT_EQ(scenesettings::debris_budget, 3000);
    EXPECT_EQ(list(pm()->drpdnDebris)->options[static_cast<size_t>(list(pm()->drpdnDebris)->value())], "3000");
}

TEST_F(PauseMenuLevel, AStoredDebrisBudgetThatIsNoChoiceGivesTheDefaultAndIsKept) {
    for (const int stored : {0, -5, 999, 2147483647}) {
        store().SetInt("DebrisBudget", stored);
        start();
        escape();
        EXPECT_EQ(scenesettings::debris_budget, 1000) << stored;
        // Option 2 is the default of 1000. The list has to show a valid option even when the
        // stored number matches none.
        EXPECT_EQ(list(pm()->drpdnDebris)->value(), 2) << stored;
        escape();
        // Closing the menu leaves this key as it is. The budget is written by the list's handler,
        // so falling back to the default must not run it in a way that stores 1000.
        EXPECT_EQ(store().GetInt("DebrisBudget", -1), stored) << "stored only when chosen";
    }
}

// One window size, with the layout expected for it: tall means the buttons lie in a row on top.
struct PauseScreen {
    const char* name;
    int w, h;
    bool tall;
};
// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// PauseScreen. Failures then print the name instead of the raw bytes.
void PrintTo(const PauseScreen& s, std::ostream* os) { *os << s.name; }

// Joins the level fixture with a screen as parameter, so the tests below can use start(), escape()
// and open() for each size.
class PauseLayout : public PauseMenuLevel, public ::testing::WithParamInterface<PauseScreen> {};

// The menu uses the window it has: on a tall phone the buttons go on top and the settings'
// columns stack, so the card fills the height instead of a strip in its middle; the settings
// spread over the whole page; every control stays on the card, apart from the others and big
// enough for a thumb.
TEST_P(PauseLayout, TheCardFillsTheWindowAndItsControlsStayApartAndThumbSized) {
    const PauseScreen sc = GetParam();
    // The size is set before the level loads, so the menu is laid out for this window from the
    // start.
    engine().input().set_screen_size(sc.w, sc.h);
    start();
    escape();
    ASSERT_TRUE(open());
    // Paths are relative to the card, and an empty one gives the card itself. A missing object is
    // reported and gives an empty rectangle, so the remaining parts are still checked.
    const auto rect = [&](const std::string& path) {
        const eng::Object* o = scene().find_path("/Pause menu/Menu/Card" + path);
        EXPECT_TRUE(o) << path;
        return o ? o->get_component<eng::RectTransform>()->screen_rect() : eng::UIRect{};
    };
    const eng::UIRect card = rect("");
    EXPECT_GE(card.min.y, 0);
    EXPECT_LE(card.max().y, static_cast<float>(sc.h));
    // On the 1920 by 1080 screen the card must be at least 918 pixels high and 1440 wide.
    EXPECT_GE(card.size.y, 0.85f * static_cast<float>(sc.h)) << "no empty band above or below the card";
    EXPECT_GE(card.size.x, 0.75f * static_cast<float>(sc.w));
    const std::vector<std::string> parts = {
        "/Game", "/Graphics", "/Help", "/Weapons", "/Maps", "/Restart", "/Store page", "/Main menu", "/Quit",
        "/Continue", "/Pages/Game/Visual explosions", "/Pages/Game/Vignette", "/Pages/Game/Clear all",
        "/Pages/Game/Game speed", "/Pages/Game/Language", "/Pages/Game/Effects volume", "/Pages/Game/Explosion set"};
    std::vector<eng::UIRect> seen;
    // About 7 mm on a phone of 400 pixels per inch.
    const float thumb = static_cast<float>(std::min(sc.w, sc.h)) * 0.04f;
    for (const std::string& p : parts) {
        const eng::UIRect r = rect(p);
        EXPECT_GE(r.min.x, card.min.x) << p;
        EXPECT_GE(r.min.y, card.min.y) << p;
        EXPECT_LE(r.max().x, card.max().x) << p;
        EXPECT_LE(r.max().y, card.max().y) << p;
        EXPECT_GE(r.size.y, thumb) << p;
        // Comparing with the parts seen so far covers each pair once, 136 pairs for the 17 parts.
        for (size_t i = 0; i < seen.size(); ++i) {
            // Two rectangles are apart when a gap lies between them on either axis. Sharing an
            // edge counts as apart.
            const bool apart = r.min.x >= seen[i].max().x || seen[i].min.x >= r.max().x || r.min.y >= seen[i].max().y ||
                               seen[i].min.y >= r.max().y;
            EXPECT_TRUE(apart) << p << " overlaps " << parts[i];
        }
        seen.push_back(r);
    }
    // The game page's settings reach into each quarter of the page: none is left empty while
    // the others crowd.
    const eng::UIRect page = rect("/Pages");
    const eng::Transform& rows = scene().find_path("/Pause menu/Menu/Card/Pages/Game")->transform();
    for (const int quarter : {0, 1, 2, 3}) {
        // The remainder picks left or right and the quotient lower or upper. Quarter 3 gives (1,
        // 1), so its low corner is the middle of the page; quarter 1 gives (1, 0), the lower
        // right.
        const eng::vec2 low = page.min + eng::vec2(quarter % 2, quarter / 2) * page.size * 0.5f;
        const eng::UIRect part{low, page.size * 0.5f};
        bool used = false;
        for (const eng::Transform* row : rows.children())
            used = used || part.contains(row->object()->get_component<eng::RectTransform>()->screen_rect().center());
        EXPECT_TRUE(used) << "the page's " << (quarter / 2 ? "upper " : "lower ") << (quarter % 2 ? "right" : "left")
                          << " quarter is empty";
    }
    // The buttons sit in a row on top when tall, in a column at the left when wide.
    EXPECT_EQ(rect("/Game").min.y == rect("/Help").min.y, sc.tall);
    // Turning the phone back gives the wide layout again.
    engine().input().set_screen_size(sc.h, sc.w);
    // Width and height have been swapped, and one frame lets the menu lay itself out again while
    // it stays open. The expected arrangement is then the opposite of the first.
    run_frames(1);
    EXPECT_EQ(rect("/Game").min.y == rect("/Help").min.y, !sc.tall);
}

// The screen's name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores, so the proportions are spelled out as words.
INSTANTIATE_TEST_SUITE_P(Screens, PauseLayout,
                         ::testing::Values(PauseScreen{"Landscape", 1920, 1080, false},
                                           PauseScreen{"Portrait", 1080, 2160, true},
                                           PauseScreen{"PortraitSixteenByNine", 1080, 1920, true},
                                           PauseScreen{"PortraitTwentyByNine", 1080, 2400, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
