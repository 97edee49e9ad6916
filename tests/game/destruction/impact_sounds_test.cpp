// Hit sounds: the material and speed rules, the voice cap, and blocks dropped on the real
// physics world heard through the silent audio device, which counts what it would play.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/data/template_library.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/ImpactSounds.h"
#include "game/destruction/block_material.h"
#include "game/destruction/impact_pick.h"
#include "game/destruction/voice_limit.h"
#include "tests/game/destruction/destruction_fixture.h"
#include "tests/support/case_name.h"

namespace {

using game::BlockMaterial;

// A landing speed and what pick_impact must answer for it. Silent cases expect a gain of 0 and not
// heavy.
struct PickCase {
    const char* name;
    float speed;
    bool sounds;
    bool heavy;
    float gain;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the
// struct's bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class Pick : public ::testing::TestWithParam<PickCase> {};

TEST_P(Pick, SpeedDecidesWhetherHowHeavyAndHowLoud) {
    const PickCase& c = GetParam();
    // Quiet is 1.5 and loud is 10, a span of 8.5 with its middle at 5.75. The expected gain is 0.2
    // + 0.8 * sqrt((speed - 1.5) / 8.5), held at 1 from speed 10 up.
    const game::ImpactPick p = game::pick_impact(c.speed, 1.5f, 10);
    EXPECT_EQ(p.sounds, c.sounds);
    EXPECT_EQ(p.heavy, c.heavy);
    EXPECT_NEAR(p.gain, c.gain, 1e-4f);
}

// The cases sit on both sides of each limit. At 5.75 the root is that of 4.25 / 8.5 = 0.5, giving
// a gain of about 0.766; at 5.7 it is about 0.762, so the change to heavy brings no jump in
// loudness. An infinite speed must be silent, unlike 80, which is merely held at full.
INSTANTIATE_TEST_SUITE_P(
    Impacts, Pick,
    ::testing::Values(PickCase{"resting", 0, false, false, 0}, PickCase{"just_below_quiet", 1.49f, false, false, 0},
                      PickCase{"at_quiet", 1.5f, true, false, 0.2f},
                      PickCase{"light_below_half_way", 5.7f, true, false, 0.2f + 0.8f * std::sqrt(4.2f / 8.5f)},
                      PickCase{"heavy_from_half_way", 5.75f, true, true, 0.2f + 0.8f * std::sqrt(0.5f)},
                      PickCase{"full_at_loud", 10, true, true, 1}, PickCase{"held_at_full_beyond", 80, true, true, 1},
                      PickCase{"nan", std::numeric_limits<float>::quiet_NaN(), false, false, 0},
                      PickCase{"infinite", std::numeric_limits<float>::infinity(), false, false, 0}),
    [](const ::testing::TestParamInfo<PickCase>& tp) { return test::case_name(tp.param.name); });

TEST(VoiceLimitTest, CapsEachFrameAndAnySecond) {
    game::VoiceLimit limit;
    // Three starts in a frame, five in a second; the room left is the smaller of the two
    // remainders. Calls with the same time count as the same frame.
    const auto room = [&](double now) { return limit.room(now, 3, 5); };
    EXPECT_EQ(room(0), 3);
    limit.started(0);
    limit.started(0);
    EXPECT_EQ(room(0), 1) << "two of the frame's three taken";
    EXPECT_EQ(room(0.1), 3) << "a new frame";
    for (int i = 0; i < 3; ++i) limit.started(0.1);
    EXPECT_EQ(room(0.5), 0) << "five in the last second";
    // A start exactly one second old no longer counts, so the second has 5 - 3 = 2 left, which is
    // below the new frame's three.
    EXPECT_EQ(room(1.0), 2) << "the first frame's two left the window; 0.1's three are still in it";
    // The starts at 0.1 have now left as well. The second would allow five, so the frame's cap of
    // three decides.
    EXPECT_EQ(room(1.2), 3);
}

class Impacts : public test::DestructionFixture {
protected:
    // This is SetUp rather than a constructor because ASSERT_TRUE returns from the function, which
    // a constructor does not permit. The cast gives null if the engine runs with another audio
    // device, and the tests could then count nothing.
    void SetUp() override {
        settings();
        ground();
        eng::TemplateLibrary& t = engine().templates();
        sounds_ = scene().create_object("Impact sounds")->add_component<game::ImpactSounds>();
        // The softer sound goes in before the harder one, in this list and the two below. The drop
        // cases expect the first from half a metre and the second from four.
        for (const char* s : {"knock_stone", "impact_stone"})
            sounds_->stone.push_back(t.get(std::string("templates/sounds/") + s + ".json"));
        for (const char* s : {"knock_wood", "impact_wood"})
            sounds_->wood.push_back(t.get(std::string("templates/sounds/") + s + ".json"));
        for (const char* s : {"tink_glass", "impact_glass"})
            sounds_->glass.push_back(t.get(std::string("templates/sounds/") + s + ".json"));
        device_ = dynamic_cast<eng::NullAudioDevice*>(&engine().audio_device());
        ASSERT_TRUE(device_);
    }
    // A block too tough to break, its lowest face `height` above the ground.
    eng::Object* drop(const std::string& name, float x, float height, int join_type, const char* material = nullptr) {
        // The position is the block's centre, half a metre above its lowest face: a height of 4
        // puts it at 4.5.
        eng::Object* b = block(name, eng::vec3(x, height + 0.5f, 0), join_type);
        b->get_component<game::Destructer>()->hp = 1e6f;
        // Without a name the block gets no renderer here, which leaves the join type to decide its
        // material.
        if (material) {
            auto m = std::make_shared<eng::Material>();
            m->name = material;
            b->add_component<eng::MeshRenderer>()->set_shared_material(m);
        }
        return b;
    }
    game::ImpactSounds* sounds_ = nullptr;
    eng::NullAudioDevice* device_ = nullptr;
};

// Join type 9 gives wood under one material name and stone under another, so the name decides when
// there is one. The "(Instance)" ending must not hide the glass.
TEST_F(Impacts, MaterialComesFromTheDrawnMaterialThenTheJoinType) {
    EXPECT_EQ(game::material_of(*drop("a", 0, 5, 0), 0), BlockMaterial::Stone);
    EXPECT_EQ(game::material_of(*drop("b", 2, 5, 1), 1), BlockMaterial::Wood);
    EXPECT_EQ(game::material_of(*drop("c", 4, 5, 9, "Wood beam"), 9), BlockMaterial::Wood);
    EXPECT_EQ(game::material_of(*drop("d", 6, 5, 2, "Glass (Instance)"), 2), BlockMaterial::Glass);
    EXPECT_EQ(game::material_of(*drop("e", 8, 5, 9, "Stone"), 9), BlockMaterial::Stone);
}

// A block to drop and the sound its landing must start, given as the bare file name that the test
// completes with folder and extension.
struct DropCase {
    const char* name;
    int join_type;
    const char* material;
    float height;
    const char* heard;   // nullptr: nothing
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Impacts already brings in the GoogleTest fixture base, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class Drops : public Impacts, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, ALandingSoundsByMaterialAndSpeed) {
    const DropCase& c = GetParam();
    drop("Block", 0, c.height, c.join_type, c.material);
    // With gravity of 9.81 a fall from 4 m takes about 0.9 s, so the highest case has landed well
    // before the count.
    run_game_seconds(1.5);
    if (!c.heard) {
        EXPECT_EQ(device_->total_starts(), 0);
        return;
    }
    EXPECT_EQ(device_->starts(std::string("gen/sounds/") + c.heard + ".wav"), 1);
    EXPECT_EQ(device_->total_starts(), 1) << "one landing, one sound (bounces are softer than the quiet speed)";
}

INSTANTIATE_TEST_SUITE_P(
    Impacts, Drops,
    ::testing::Values(DropCase{"stone_set_down", 0, nullptr, 0.02f, nullptr},
                      DropCase{"stone_from_half_a_metre", 0, nullptr, 0.5f, "knock_stone"},
                      DropCase{"stone_from_four_metres", 0, nullptr, 4, "impact_stone"},
                      DropCase{"plank_from_half_a_metre", 1, nullptr, 0.5f, "knock_wood"},
                      DropCase{"beam_from_four_metres", 9, "Wood beam", 4, "impact_wood"},
                      DropCase{"pane_from_half_a_metre", 2, "Glass", 0.5f, "tink_glass"},
                      DropCase{"pane_from_four_metres", 2, "Glass", 4, "impact_glass"}),
    [](const ::testing::TestParamInfo<DropCase>& tp) { return test::case_name(tp.param.name); });

TEST_F(Impacts, ACollapseIsCappedPerFrameAndPerSecond) {
    sounds_->perSecond = 5;
    // Forty blocks land in the same step; eight more, dropped from higher, a third of a second later.
    for (int i = 0; i < 40; ++i) {
        // Five rows of eight, 1.5 m apart, so that no block lands on another: block 13 is in
        // column 5, row 1, at x 1.5 and z -4.5.
        eng::Object* b = drop("Low " + std::to_string(i), static_cast<float>(i % 8) * 1.5f - 6, 1, 0);
        b->transform().set_position(b->transform().position() + eng::vec3(0, 0, static_cast<float>(i / 8) * 1.5f - 6));
    }
    for (int i = 0; i < 8; ++i) {
        eng::Object* b = drop("High " + std::to_string(i), static_cast<float>(i) * 1.5f - 6, 3, 0);
        // The higher row is at z 6, clear of the low blocks, whose last row is at z 0, so these
        // too fall to the ground.
        b->transform().set_position(b->transform().position() + eng::vec3(0, 0, 6));
    }
    int last = 0, most_in_a_frame = 0;
    for (int f = 0; f < 90; ++f) {
        // The device's count only adds up, so the frames are run one by one and the difference
        // gives the starts of each.
        run_frames(1);
        most_in_a_frame = std::max(most_in_a_frame, device_->total_starts() - last);
        last = device_->total_starts();
    }
    EXPECT_EQ(most_in_a_frame, sounds_->perFrame);
    EXPECT_EQ(device_->total_starts(), 5) << "the first landing's three, then two: the second is full";
    // At 9.81 a fall of 1 m lands at about 4.4 m/s and one of 3 m at about 7.7, on either side of
    // 5.75. The two places left in the second therefore go to heavy sounds.
    EXPECT_EQ(device_->starts("gen/sounds/impact_stone.wav"), 2) << "the later, harder landings are heavy";
}

TEST_F(Impacts, WithoutImpactSoundsInTheSceneHitsAreSilent) {
    scene().destroy(sounds_->object());
    // Lets the destruction take effect before there is a block to land. The same drop is heard as
    // impact_stone in the cases above, so silence here comes from the missing component.
    run_frames(1);
    drop("Block", 0, 4, 0);
    run_game_seconds(1.5);
    EXPECT_EQ(device_->total_starts(), 0);
}

}  // namespace
