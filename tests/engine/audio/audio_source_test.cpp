// Sources keep their playing state without a sound device; the listener's pose and master volume.
#include "engine/audio/audio_source.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_world.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"
#include "engine/render/camera.h"
#include "tests/support/scene_fixture.h"

namespace {

// Playing is followed through the component's state and the clock alone, so these tests listen to
// nothing.
class Sources : public test::SceneFixture {
protected:
    // A half-second clip.
    eng::AudioClipRef clip() {
        // 500 samples at 1000 per second last 0.5 s; the times in the tests are chosen around that
        // length. The samples are zero because only the timing matters.
        auto c = std::make_shared<eng::AudioClip>();
        c->name = "beep";
        c->sample_rate = 1000;
        c->samples.assign(500, 0);
        return c;
    }
    // The clip is set after the component has come alive, so nothing plays until a test calls
    // Play().
    eng::AudioSource* source(bool loop = false) {
        auto* s = scene().create_object("Speaker")->add_component<eng::AudioSource>();
        s->clip = clip();
        s->loop = loop;
        return s;
    }
};

TEST_F(Sources, PlaysForTheClipsLengthInRealTime) {
    eng::AudioSource* s = source();
    EXPECT_FALSE(s->is_playing()) << "it had no clip when it came alive";
    s->Play();
    EXPECT_TRUE(s->is_playing());
    engine().time().set_scale(0);  // game time stopped: sound goes on
    run_real_seconds(0.3);
    EXPECT_TRUE(s->is_playing());
    // The tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(s->play_position(), 0.3, 0.02);
    // 0.6 s in all, past the end of the 0.5 s clip.
    run_real_seconds(0.3);
    EXPECT_FALSE(s->is_playing());
}

TEST_F(Sources, PitchShortensAndLoopsGoOn) {
    eng::AudioSource* fast = source();
    // At double pitch the 0.5 s clip is over after 0.25 s, before the first check at 0.3 s.
    fast->pitch = 2;
    fast->Play();
    eng::AudioSource* looping = source(true);
    looping->Play();
    run_real_seconds(0.3);
    EXPECT_FALSE(fast->is_playing());
    // By now the looping source has run 2.3 s, several times the clip's length, so its position
    // must have wrapped to stay below 0.5.
    run_real_seconds(2);
    EXPECT_TRUE(looping->is_playing());
    EXPECT_LT(looping->play_position(), 0.5);
    looping->Stop();
    EXPECT_FALSE(looping->is_playing());
}

TEST_F(Sources, PlayOnCreationAndLeavingTheScene) {
    eng::Object* o = scene().create_object("Boom");
    // Switched off first, so that the clip is already in place when the component comes alive and
    // can start by itself.
    o->set_active(false);
    auto* s = o->add_component<eng::AudioSource>();
    s->clip = clip();
    EXPECT_FALSE(s->is_playing());
    o->set_active(true);
    EXPECT_TRUE(s->is_playing()) << "plays when it comes alive";
    // The serial tells one play from the next; is_playing() alone could not show that the sound
    // was started again.
    const uint64_t serial = s->play_serial();
    eng::AudioWorld& world = eng::AudioWorld::of(scene());
    EXPECT_EQ(world.sources.size(), 1u);
    o->set_active(false);
    EXPECT_FALSE(s->is_playing());
    // The world lists a source only while its object is active; the same reference is checked
    // again after the copy is made.
    EXPECT_TRUE(world.sources.empty());
    o->set_active(true);
    EXPECT_GT(s->play_serial(), serial) << "a new play from the start";
    // The copy is made from an active object, so it joins the world at once, with an id of its
    // own.
    eng::Object* copy = scene().instantiate(*o, eng::vec3(0), eng::quat(1, 0, 0, 0));
    EXPECT_NE(copy->get_component<eng::AudioSource>()->id(), s->id());
    EXPECT_EQ(world.sources.size(), 2u);
}

TEST_F(Sources, ListenerIsTheListenerElseTheMainCamera) {
    eng::AudioWorld& world = eng::AudioWorld::of(scene());
    // With neither a listener nor a camera in the scene the pose falls back to the origin.
    EXPECT_EQ(world.listener_pose().position, eng::vec3(0));
    eng::Object* cam = scene().create_object("Camera");
    cam->transform().set_position({1, 2, 3});
    cam->add_component<eng::Camera>();
    EXPECT_EQ(world.listener_pose().position, eng::vec3(1, 2, 3));
    // The camera stays in the scene, so this shows that a listener takes precedence over it.
    eng::Object* ears = scene().create_object("Ears");
    ears->transform().set_position({7, 0, 0});
    ears->add_component<eng::AudioListener>();
    EXPECT_EQ(world.listener_pose().position, eng::vec3(7, 0, 0));
}

TEST_F(Sources, MasterVolumeStaysInRange) {
    // Values are held to 0..1. NaN needs its own row because it compares false with every bound,
    // so a plain comparison would let it through.
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {-1.f, 0.f}, {3.f, 1.f}, {std::nanf(""), 0.f}}) {
        eng::AudioListener::set_volume(in);
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), out) << in;
    }
    // The volume is static and would carry over into later tests.
    eng::AudioListener::set_volume(1);
}

TEST_F(Sources, SceneFileNamesTheClipAndAMissingOneStopsTheLoad) {
    // The asset folders are set globally, so the old ones are kept here and put back after the try
    // block, which the expected LoadError also reaches.
    const std::filesystem::path old_assets = eng::asset_dir(), old_gen = eng::generated_dir();
    // An output stream does not create folders, so this one must exist before the scene file is
    // written.
    std::filesystem::create_directories(tmp / "scenes");
    eng::set_asset_dirs(tmp.path(), tmp / "gen");
    std::ofstream(tmp / "scenes/s.json") << R"({"objects": [{"name": "Boom", "components": [
        {"type": "AudioSource", "clip": "gen/sounds/boom.wav", "volume": 0.5}]}]})";
    try {
        load_scene("scenes/s.json");
        ADD_FAILURE() << "loaded without its sound";
    } catch (const eng::LoadError& e) {
        // The message must name both the scene that asked for the sound and the sound itself.
        const std::string m = e.what();
        EXPECT_NE(m.find("scenes/s.json"), std::string::npos) << m;
        EXPECT_NE(m.find("boom.wav"), std::string::npos) << m;
    }
    eng::set_asset_dirs(old_assets, old_gen);
}

}  // namespace
