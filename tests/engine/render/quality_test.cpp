// The seven quality levels: presets, the custom level, parts that change the current level in place.
#include "engine/render/quality.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/data/type_registry.h"
#include "engine/data/value_io.h"

namespace {

using eng::QualityLevel;
using eng::QualitySettings;
using eng::ShadowMode;
using eng::ShadowProjection;
using eng::ShadowResolution;

// Plain values only: reading a level needs no objects.
class ValueContext final : public eng::LoadContext {
public:
    // fail() does not return, so these two overrides need no return value. A level that asked for
    // an object would end the read with an error.
    eng::Object* object_by_id(const nlohmann::json&) override { fail("no objects"); }
    eng::Object* template_root(const std::string&) override { fail("no templates"); }
    // Throws the same type as a failed load, which is what the misspelt key in the last test is
    // expected to raise.
    [[noreturn]] void fail(const std::string& what) override { throw eng::LoadError(what); }
};

TEST(Quality, SevenLevelsWithTheCustomOneLast) {
    QualitySettings q;
    EXPECT_EQ(QualitySettings::kLevelCount, 7);
    EXPECT_EQ(QualitySettings::kCustomLevel, 6);
    EXPECT_EQ(q.level(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(q.level_at(6).name, "Custom");
    // The custom level starts as the default level under another name.
    QualityLevel custom = q.level_at(6), start = q.level_at(QualitySettings::kDefaultLevel);
    // Equality compares the name as well, so the names are made alike before the rest is compared.
    custom.name = start.name;
    EXPECT_EQ(custom, start);
    // Presets rise in cost: shadows reach further (or appear) from the lowest to the highest.
    EXPECT_EQ(q.level_at(0).shadows, ShadowMode::Disable);
    // Level 0 has its shadows disabled, so the distances are compared from level 1 upward.
    EXPECT_GT(q.level_at(5).shadowDistance, q.level_at(1).shadowDistance);
    EXPECT_GE(q.level_at(5).antiAliasing, q.level_at(3).antiAliasing);
    // The presets must already lie inside the ranges that sanitized() enforces; otherwise a level
    // would change just by passing through it.
    for (int i = 0; i < QualitySettings::kLevelCount; ++i) EXPECT_EQ(eng::sanitized(q.level_at(i)), q.level_at(i)) << i;
}

TEST(Quality, EachPartChangesOnlyTheCurrentLevel) {
    struct Part {
        const char* name;
        std::function<void(QualitySettings&)> set;
        std::function<bool(const QualityLevel&)> holds;
    };
    // Each part pairs a setter with a check of the one field it should reach. The values lie
    // within the ranges tested further down, so they come back unchanged: 8 samples and 4
    // cascades, for example, are kept as they are.
    const Part parts[] = {
        {"texture limit", [](QualitySettings& q) { q.set_texture_limit(2); }, [](const QualityLevel& l) { return l.textureLimit == 2; }},
        {"upload slice", [](QualitySettings& q) { q.set_async_upload_time_slice(7); }, [](const QualityLevel& l) { return l.asyncUploadTimeSlice == 7; }},
        {"shadow distance", [](QualitySettings& q) { q.set_shadow_distance(37); }, [](const QualityLevel& l) { return l.shadowDistance == 37; }},
        {"anti-aliasing", [](QualitySettings& q) { q.set_anti_aliasing(8); }, [](const QualityLevel& l) { return l.antiAliasing == 8; }},
        {"shadow mode", [](QualitySettings& q) { q.set_shadows(ShadowMode::HardOnly); }, [](const QualityLevel& l) { return l.shadows == ShadowMode::HardOnly; }},
        {"shadow resolution", [](QualitySettings& q) { q.set_shadow_resolution(ShadowResolution::VeryHigh); }, [](const QualityLevel& l) { return l.shadowResolution == ShadowResolution::VeryHigh; }},
        {"projection", [](QualitySettings& q) { q.set_shadow_projection(ShadowProjection::CloseFit); }, [](const QualityLevel& l) { return l.shadowProjection == ShadowProjection::CloseFit; }},
        {"cascades", [](QualitySettings& q) { q.set_shadow_cascades(4); }, [](const QualityLevel& l) { return l.shadowCascades == 4; }},
    };
    for (const Part& p : parts) {
        // A fresh object for each part keeps one part's change from hiding a fault in the next.
        QualitySettings q;
        q.set_level(QualitySettings::kCustomLevel);
        // Copied by value on purpose: a reference would compare level 2 with itself after the
        // change and could not fail.
        const QualityLevel before_other = q.level_at(2);
        // Read after set_level, so that a rise seen below comes from the part's setter and not
        // from switching the level.
        const uint64_t version = q.version();
        p.set(q);
        EXPECT_TRUE(p.holds(q.current())) << p.name;
        // The current level is the stored one and not a working copy beside it, so both ways of
        // reading must show the change.
        EXPECT_TRUE(p.holds(q.level_at(QualitySettings::kCustomLevel))) << p.name;
        EXPECT_EQ(q.level_at(2), before_other) << p.name;
        // Whoever keeps the last version seen can tell from a higher number that the settings
        // changed.
        EXPECT_GT(q.version(), version) << p.name;
        // Leaving for a preset and coming back finds the change still there.
        q.set_level(2);
        q.set_level(QualitySettings::kCustomLevel);
        EXPECT_TRUE(p.holds(q.current())) << p.name;
    }
}

TEST(Quality, GettersReadTheCurrentLevel) {
    QualitySettings q;
    for (int i = 0; i < QualitySettings::kLevelCount; ++i) {
        // Every level is selected in turn, because a getter that read a fixed level would still
        // agree with that one level.
        q.set_level(i);
        const QualityLevel& l = q.level_at(i);
        EXPECT_EQ(q.texture_limit(), l.textureLimit);
        EXPECT_EQ(q.async_upload_time_slice(), l.asyncUploadTimeSlice);
        EXPECT_EQ(q.shadow_distance(), l.shadowDistance);
        EXPECT_EQ(q.anti_aliasing(), l.antiAliasing);
        EXPECT_EQ(q.shadows(), l.shadows);
        EXPECT_EQ(q.shadow_resolution(), l.shadowResolution);
        EXPECT_EQ(q.shadow_projection(), l.shadowProjection);
        EXPECT_EQ(q.shadow_cascades(), l.shadowCascades);
    }
}

TEST(Quality, ValuesOutOfRangeAreBroughtIn) {
    struct Case {
        const char* what;
        std::function<void(QualitySettings&)> set;
        std::function<bool(const QualityLevel&)> expect;
    };
    // Values are brought in to the nearest allowed one or rounded down, never refused. Sample
    // counts go down to a step that exists: 3 gives 2, 6 gives 4 and 16 gives 8. Cascade counts do
    // the same, so 3 gives 2, and 1 gives 0, which is the choice without a split. Texture limits
    // stop at 3, which is 1/8 of the size since each step halves it. NaN needs care of its own: it
    // compares false with both bounds, so a plain clamp would let it through.
    const Case cases[] = {
        {"samples 3 round down to 2", [](QualitySettings& q) { q.set_anti_aliasing(3); }, [](const QualityLevel& l) { return l.antiAliasing == 2; }},
        {"samples 6 round down to 4", [](QualitySettings& q) { q.set_anti_aliasing(6); }, [](const QualityLevel& l) { return l.antiAliasing == 4; }},
        {"samples 16 become 8", [](QualitySettings& q) { q.set_anti_aliasing(16); }, [](const QualityLevel& l) { return l.antiAliasing == 8; }},
        {"negative samples are off", [](QualitySettings& q) { q.set_anti_aliasing(-2); }, [](const QualityLevel& l) { return l.antiAliasing == 0; }},
        {"one cascade is none", [](QualitySettings& q) { q.set_shadow_cascades(1); }, [](const QualityLevel& l) { return l.shadowCascades == 0; }},
        {"three cascades are two", [](QualitySettings& q) { q.set_shadow_cascades(3); }, [](const QualityLevel& l) { return l.shadowCascades == 2; }},
        {"texture limit 9 is an eighth", [](QualitySettings& q) { q.set_texture_limit(9); }, [](const QualityLevel& l) { return l.textureLimit == 3; }},
        {"negative texture limit is full size", [](QualitySettings& q) { q.set_texture_limit(-1); }, [](const QualityLevel& l) { return l.textureLimit == 0; }},
        {"a zero upload slice is 1 ms", [](QualitySettings& q) { q.set_async_upload_time_slice(0); }, [](const QualityLevel& l) { return l.asyncUploadTimeSlice == 1; }},
        {"a shadow distance that is not a number is 0", [](QualitySettings& q) { q.set_shadow_distance(std::nanf("")); }, [](const QualityLevel& l) { return l.shadowDistance == 0; }},
        {"negative shadow distance is 0", [](QualitySettings& q) { q.set_shadow_distance(-5); }, [](const QualityLevel& l) { return l.shadowDistance == 0; }},
        {"an unknown shadow mode is the nearest", [](QualitySettings& q) { q.set_shadows(static_cast<ShadowMode>(7)); }, [](const QualityLevel& l) { return l.shadows == ShadowMode::All; }},
    };
    for (const Case& c : cases) {
        QualitySettings q;
        c.set(q);
        EXPECT_TRUE(c.expect(q.current())) << c.what;
    }
}

TEST(Quality, LevelIndexIsClamped) {
    QualitySettings q;
    // Out-of-range indices end at the nearest valid level, -3 at 0 and 12 at 6, so the settings
    // keep pointing at a level that exists.
    q.set_level(-3);
    EXPECT_EQ(q.level(), 0);
    q.set_level(12);
    EXPECT_EQ(q.level(), 6);
}

TEST(Quality, ResetBringsBackThePresetsAndTheDefaultLevel) {
    QualitySettings q;
    // Both kinds of state are changed first, the chosen level and the contents of the custom one,
    // since reset() has to undo the two together.
    q.set_level(6);
    q.set_shadow_distance(5);
    q.reset();
    EXPECT_EQ(q.level(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(q.level_at(6), eng::default_quality_levels()[6]);
}

TEST(Quality, LevelRoundTripsThroughItsFileForm) {
    // The values are given by position, so they depend on the order of the members in
    // QualityLevel: a member added in the middle would shift them.
    QualityLevel l{"Mine", 1, 5, 42.5f, 4, ShadowMode::HardOnly, ShadowResolution::High, ShadowProjection::CloseFit, 4};
    const nlohmann::json j = eng::write_value(l);
    // 42.5 has an exact binary form, so the float widened to the JSON's double still compares
    // equal.
    EXPECT_EQ(j["shadowDistance"], 42.5);
    EXPECT_EQ(j["antiAliasing"], 4);
    QualityLevel back;
    ValueContext ctx;
    eng::read_value(j, back, ctx);
    EXPECT_EQ(back, l);
    nlohmann::json bad = j;
    // The correctly spelt key is still present, so the unknown extra key is the sole cause of the
    // error. A misspelt setting is thus reported and not silently ignored.
    bad["shadowCascade"] = 2;  // misspelt
    EXPECT_THROW(eng::read_value(bad, back, ctx), eng::LoadError);
}

}  // namespace
