// The settings record: loading from the store, the explosion multiplier, game speed and level loading.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "game/settings/scenesettings.h"
#include "tests/support/case_name.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"
#include "tests/support/log_recorder.h"

namespace {

using game::scenesettings;


// Fixture for the settings record. Much of it is static and would leak from one test into the
// next, so it is reset on both sides of each test.
class Settings : public test::GameSceneFixture {
protected:
    Settings() {
        test::reset_settings_record();
        use_store_file();
    }
    ~Settings() override { test::reset_settings_record(); }
    eng::Store& store() { return engine().store(); }
    // Adding the component loads the settings at once, before any frame runs. Store keys and
    // remote values a test wants loaded must therefore be written before this call.
    scenesettings* create() {
        return scene().create_object("Settings")->add_component<scenesettings>();
    }
    // Needed before create(), because the explosion multiplier is settled there.
    void remote(const std::string& json) {
        std::ofstream(tmp / "remote.json") << json;
        std::ostringstream msgs;
        ASSERT_TRUE(engine().remote_config().load_file(tmp / "remote.json", msgs)) << msgs.str();
    }
};

TEST_F(Settings, FreshStoreGivesTheDefaultsAndWritesThemBack) {
    scenesettings* ss = create();
    EXPECT_EQ(scenesettings::SS, ss);
    EXPECT_EQ(scenesettings::type, 0);
    EXPECT_EQ(scenesettings::debries, 10);
    EXPECT_FLOAT_EQ(scenesettings::rate, 0.3f);
    EXPECT_FLOAT_EQ(scenesettings::Scat, 0) << "read without a presence test";
    EXPECT_FALSE(ss->ProDest);
    EXPECT_TRUE(ss->Smoke);
    EXPECT_TRUE(ss->Light);
    EXPECT_TRUE(ss->Collapses);
    EXPECT_FALSE(ss->TerDeform);
    EXPECT_FLOAT_EQ(ss->ExplMult, 2);
    // The -1 default cannot be mistaken for a setting: reading 2 proves that the default was
    // written back and not just used.
    EXPECT_FLOAT_EQ(store().GetFloat("ExplosionMult", -1), 2);
    EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed", -1), 0.3f);
    EXPECT_FLOAT_EQ(engine().time().scale(), 0.3f);
    EXPECT_NEAR(engine().time().fixed_step(), 0.01f, 1e-6);
    EXPECT_TRUE(scenesettings::NP) << "cleared only when the scene starts";
    run_frames(1);
    EXPECT_FALSE(scenesettings::NP);
}

// The string keys are switches: NoSmoke and NoCollapses turn their feature off, and Light stays on
// because no key is set against it. ColDamage works here only because "type" is stored as well.
TEST_F(Settings, StoredKeysAndFlagsAreRead) {
    store().SetInt("type", 3);
    store().SetInt("debries", 4);
    store().SetFloat("Scat", 12);
    store().SetFloat("sens", 2.5f);
    store().SetFloat("GameSpeed", 1);
    store().SetString("ColDamage", "");
    store().SetString("NoSmoke", "");
    store().SetString("NoCollapses", "");
    store().SetString("NP", "");
    scenesettings* ss = create();
    EXPECT_EQ(scenesettings::type, 3);
    EXPECT_EQ(scenesettings::debries, 4);
    EXPECT_FLOAT_EQ(scenesettings::Scat, 12);
    EXPECT_FLOAT_EQ(scenesettings::sens, 2.5f);
    EXPECT_FLOAT_EQ(scenesettings::rate, 1);
    EXPECT_TRUE(ss->ProDest);
    EXPECT_FALSE(ss->Smoke);
    EXPECT_TRUE(ss->Light);
    EXPECT_FALSE(ss->Collapses);
    EXPECT_FALSE(scenesettings::NP);
}

TEST_F(Settings, CollisionDamageNeedsTheTypeKey) {
    store().SetString("ColDamage", "");
    EXPECT_FALSE(create()->ProDest);
}

// A stored value and a remote one, either of which may be missing, with the multiplier they must
// lead to.
struct MultCase {
    const char* name;
    float stored;       // < 0: absent
    const char* remote; // JSON of the remote file, or nullptr
    float expected;
};

class ExplosionMult : public Settings, public ::testing::WithParamInterface<MultCase> {};

// The store is checked too, since the value written back is the clamped one: a stored 10 becomes 4
// in the record and in the store.
TEST_P(ExplosionMult, ClampedAndStored) {
    const MultCase& c = GetParam();
    if (c.stored >= 0) store().SetFloat("ExplosionMult", c.stored);
    if (c.remote) remote(c.remote);
    EXPECT_FLOAT_EQ(create()->ExplMult, c.expected);
    EXPECT_FLOAT_EQ(store().GetFloat("ExplosionMult", -1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, ExplosionMult,
                         ::testing::Values(MultCase{"absent", -1, nullptr, 2}, MultCase{"stored10", 10, nullptr, 4},
                                           MultCase{"stored01", 0.1f, nullptr, 0.25f},
                                           MultCase{"stored3", 3, nullptr, 3},
                                           MultCase{"remoteWins", 1, R"({"ExplosionMult": 3.5})", 3.5f},
                                           MultCase{"remoteClamped", 1, R"({"ExplosionMult": 9})", 4},
                                           MultCase{"remoteLow", 1, R"({"ExplosionMult": 0})", 0.25f},
                                           MultCase{"remoteWrongType", 1.5f, R"({"ExplosionMult": "x"})", 1.5f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The expected step is rate * 0.03 / fdt: 0.3 * 0.03 / 0.9 = 0.01, and 2 * 0.03 / 1.8 = 0.0333.
struct SpeedCase {
    float rate, fdt, expected_step;
};

// Overloads for googletest, which would otherwise print the parameters as raw bytes in a failure.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << "rate " << c.rate << ", FDT " << c.fdt; }
void PrintTo(const MultCase& c, std::ostream* os) { *os << c.name; }

class Speed : public Settings, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speed, PhysicsStepIsAFixedShareOfRealTime) {
    const SpeedCase c = GetParam();
    scenesettings* ss = create();
    // Set after create(), which loads rate from the store and would overwrite it. SetSpeed then
    // applies both values and stores the rate.
    scenesettings::rate = c.rate;
    scenesettings::FDT = c.fdt;
    ss->SetSpeed();
    EXPECT_NEAR(engine().time().fixed_step(), c.expected_step, 1e-5);
    EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed", -1), c.rate);
    // 0.03 / FDT real seconds per step, whatever the speed.
    const int64_t before = engine().time().physics_steps();
    // Speed cancels out: the step grows with the rate just as game time does. With FDT 0.9 a step
    // takes 0.0333 real seconds, so 3 seconds give about 90 steps at rate 1 and at 0.3 alike; with
    // 1.8 they give about 180. The tolerance of 2 is for steps at either end.
    run_real_seconds(3);
    EXPECT_NEAR(static_cast<double>(engine().time().physics_steps() - before), 3 / (0.03 / c.fdt), 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, Speed,
                         ::testing::Values(SpeedCase{1, 0.9f, 0.0333333f}, SpeedCase{0.3f, 0.9f, 0.01f},
                                           SpeedCase{2, 1.8f, 0.0333333f}, SpeedCase{0.5f, 1.5f, 0.01f}),
                         [](const ::testing::TestParamInfo<SpeedCase>& tp) {
                             // googletest allows only letters, digits and underscores in a test
                             // name, and rates such as 0.3 bring a dot, so the text goes through
                             // case_name.
                             std::ostringstream os;
                             os << "rate" << tp.param.rate << "_FDT" << tp.param.fdt;
                             return test::case_name(os.str());
                         });

TEST_F(Settings, SpeedsBelowTheFloorKeepTheStepAndTheStoredSpeed) {
    scenesettings* ss = create();
    const float step = engine().time().fixed_step();
    // Both lie under the floor: the time scale follows them, but the physics step and the stored
    // speed stay as create() left them. Were 0 used for the step, it would become 0 * 0.03 / FDT,
    // a step of no length.
    for (float r : {0.004f, 0.f}) {
        scenesettings::rate = r;
        ss->SetSpeed();
        EXPECT_FLOAT_EQ(engine().time().scale(), r);
        // Compared with the step taken before the loop, since neither speed may alter it.
        EXPECT_FLOAT_EQ(engine().time().fixed_step(), step);
        EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed", -1), 0.3f);
    }
    const double game = engine().time().frame_game();
    run_frames(30);
    EXPECT_DOUBLE_EQ(engine().time().frame_game(), game) << "rate 0 stops game time";
}

TEST_F(Settings, AStoredSpeedOfZeroOrLessIsReplacedWithAMessage) {
    for (const float stored : {0.f, -1.f}) {
        SCOPED_TRACE(stored);
        store().SetFloat("GameSpeed", stored);
        test::LogRecorder log;
        // Each value needs a new settings object in a new scene, because the stored speed is read
        // only on creation.
        new_scene();
        create();
        EXPECT_FLOAT_EQ(scenesettings::rate, 0.3f);
        EXPECT_FLOAT_EQ(engine().time().scale(), 0.3f) << "game time runs, so a level can load";
        EXPECT_FLOAT_EQ(store().GetFloat("GameSpeed", -1), 0.3f);
        EXPECT_TRUE(log.contains("stored game speed")) << "the player is told";
    }
    // Below the floor SetSpeed uses for the step, yet above zero. Loading replaces only speeds
    // that would stop game time, so this one is kept, and nothing is logged.
    store().SetFloat("GameSpeed", 0.004f);
    test::LogRecorder log;
    new_scene();
    create();
    EXPECT_FLOAT_EQ(scenesettings::rate, 0.004f) << "a crawl still runs, so it is kept";
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Settings, DamagedStoredSettingsAreHeldToTheMenusRangesWithAMessage) {
    struct Case {
        const char* key;
        float stored;
        float expected;
        // Points at a static of the record, so it stays valid when new_scene replaces the
        // component.
        float* value;
    };
    // Pins the limits from the outside: FOV 30 to 110, sens from 0.1, FXV from 0, MscV up to 1 and
    // GameSpeed up to 3. FOV 75 is the control that must pass unchanged and without a message.
    const Case cases[] = {
        {"FOV", 1e30f, 110, &scenesettings::FOV},       {"FOV", 5, 30, &scenesettings::FOV},
        {"sens", -1e30f, 0.1f, &scenesettings::sens},   {"FXV", -3, 0, &scenesettings::FXV},
        {"MscV", 50, 1, &scenesettings::MscV},          {"GameSpeed", 1e30f, 3, &scenesettings::rate},
        {"FOV", 75, 75, &scenesettings::FOV},           {"sens", 1e-3f, 0.1f, &scenesettings::sens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Clears what earlier cases stored or wrote back, so that only the key under test can
        // cause a message.
        for (const Case& k : cases) store().DeleteKey(k.key);
        // An absent key leaves the static value as it was, so FOV and sens from an earlier case
        // would carry over into this one.
        scenesettings::FOV = 60;
        scenesettings::sens = 1;
        store().SetFloat(c.key, c.stored);
        test::LogRecorder log;
        new_scene();
        create();
        EXPECT_FLOAT_EQ(*c.value, c.expected);
        // Equal only when loading changed nothing, which is also the one time no message may
        // appear.
        const bool in_range = c.stored == c.expected;
        EXPECT_EQ(log.contains("stored"), !in_range) << "the player is told about a damaged value only";
    }
    EXPECT_LT(engine().time().fixed_step(), 0.1f) << "a held speed keeps physics steps short";
}

TEST_F(Settings, UnloadedValuesCarryOverToTheNextSceneOfTheRun) {
    create();
    scenesettings::FDT = 1.8f;
    scenesettings::liteexpl = 0;
    scenesettings::sens = 3;  // its key is absent, so the next scene keeps it
    // Stored so that the second scene loads a speed of its own and works out a new step from the
    // FDT that was kept: 1 * 0.03 / 1.8 = 0.0167.
    store().SetFloat("GameSpeed", 1);
    new_scene();
    create();
    EXPECT_FLOAT_EQ(scenesettings::FDT, 1.8f);
    EXPECT_EQ(scenesettings::liteexpl, 0);
    EXPECT_FLOAT_EQ(scenesettings::sens, 3);
    EXPECT_NEAR(engine().time().fixed_step(), 1 * 0.03f / 1.8f, 1e-6) << "physics quality still in effect";
}

TEST_F(Settings, LoadShowsThePanelAndCameraThenSwitchesLevels) {
    engine().scenes().load_build_list();
    engine().scenes().load_now(2);
    scenesettings* ss = scenesettings::SS;
    ASSERT_NE(ss, nullptr);
    ASSERT_EQ(ss->loadscrn.size(), 1u);
    // Handles rather than plain pointers, because the switch destroys both objects. The handle
    // then tests false, which is how the loop below knows that the old scene is gone.
    eng::Ref<eng::Object> panel = ss->loadscrn[0];
    eng::Ref<eng::Object> cam = ss->loadcam;
    EXPECT_FALSE(panel->active_self());
    run_frames(1);
    ss->Load(2);
    EXPECT_EQ(ss->loadpanel.get(), panel.get()) << "a single panel is always the one shown";
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(cam->active_self());
    // Kept for its address only, to tell whether the active scene has changed.
    const eng::Scene* old = &scene();
    // Just short of the half second. It is measured in game time, so at speed 0.3 this takes 1.5
    // real seconds.
    run_game_seconds(0.45);
    EXPECT_EQ(&scene(), old) << "the first wait is half a second of game time";
    // Ends as soon as the old panel is destroyed. The bound of 600 frames turns a load that never
    // finishes into a failed check instead of a hang.
    for (int i = 0; i < 600 && panel; ++i) run_frames(1);
    EXPECT_FALSE(panel) << "the old scene is gone";
    EXPECT_EQ(engine().scenes().active_index(), 2);
    EXPECT_NE(scenesettings::SS, nullptr);
    EXPECT_NE(scenesettings::SS, ss);
}

}  // namespace
