// Music in the shipped scenes, heard through the silent audio device: it loops in both levels and
// the main menu at the stored music volume, and the pause menu's music slider silences it live.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

const char* const kMusic = "gen/sounds/music_loop.wav";

// The settings record and the quality settings outlive a fixture, so both are reset before and
// after a test. A test writes its stored values first, then calls load(), then asks music() for
// the voice.
class Music : public test::GameSceneFixture {
protected:
    Music() {
        test::reset_settings_record();
        eng::quality().reset();
    }
    ~Music() override {
        test::reset_settings_record();
        eng::quality().reset();
    }
    void load(const std::string& scene_path) {
        eng::apply_control_scheme(engine().input(), eng::ControlScheme::Desktop);
        engine().store().SetInt("Tut", 1);
        load_scene(scene_path);
        run_frames(3);
    }
    // The cast is to a reference, so any other device ends the test with std::bad_cast instead of
    // a null pointer.
    eng::NullAudioDevice& device() { return dynamic_cast<eng::NullAudioDevice&>(engine().audio_device()); }
    // The music's voice at the last frame; nullptr when none plays.
    const eng::NullAudioDevice::Voice* music() {
        const eng::NullAudioDevice::Voice* found = nullptr;
        for (const auto& v : device().voices())
            if (v.clip == kMusic) {
                EXPECT_FALSE(found) << "one music voice";
                found = &v;
            }
        return found;
    }
    void escape() {
        // Press and release get a frame apiece, so the next call counts as a new press.
        engine().input().key_event("escape", true);
        run_frames(1);
        engine().input().key_event("escape", false);
        run_frames(1);
    }
};

TEST_F(Music, LoopsInEveryLevelAndTheMainMenuAtTheStoredVolume) {
    for (const char* scene_path : {"scenes/level1.json", "scenes/level2.json", "scenes/menu.json"}) {
        SCOPED_TRACE(scene_path);
        engine().store().SetFloat("MscV", 0.4f);
        load(scene_path);
        const eng::NullAudioDevice::Voice* v = music();
        ASSERT_TRUE(v);
        EXPECT_TRUE(v->loop);
        // The voice's gain includes the listener's volume: at a listener volume of 0.5 the stored
        // 0.4 would be heard as 0.2.
        EXPECT_FLOAT_EQ(v->gain, 0.4f * eng::AudioListener::volume());
        run_real_seconds(1);
        ASSERT_TRUE(music()) << "still playing";
    }
    // The device's count runs on across the three loads, so a clip started afresh within a scene
    // would bring it above 3.
    EXPECT_EQ(device().starts(kMusic), 3) << "started once in each scene";
}

TEST_F(Music, ThePauseMenusSliderAtZeroSilencesItWhileOpenAndAfter) {
    load("scenes/level1.json");
    ASSERT_TRUE(music());
    EXPECT_GT(music()->gain, 0);
    escape();
    auto* pm = scene().find_path("/Pause menu/Menu")->get_component<game::PauseMenu>();
    ASSERT_TRUE(pm->object()->active_self());
    ASSERT_GT(pm->Sound.size(), 1u);
    eng::Slider* slider = pm->Sound[1]->get_component_in_children<eng::Slider>(true);
    slider->set_value(0);
    run_frames(2);
    ASSERT_TRUE(music()) << "the loop runs on, silent, so it picks up where it is";
    EXPECT_EQ(music()->gain, 0);
    escape();
    ASSERT_FALSE(pm->object()->active_self());
    run_frames(5);
    EXPECT_EQ(music()->gain, 0);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine().store().GetFloat("MscV", -1), 0) << "stored when play resumed";
}

}  // namespace
