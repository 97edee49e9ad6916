// Block type records: the measures positioning reads, and the load refusing unusable ones.
#include "game/editor/BuildObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/json_asset.h"
#include "engine/data/type_registry.h"
#include "tests/support/case_name.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::BuildObject;

class BuildObjectTest : public test::GameSceneFixture {};

// The three scales differ, so a height of 0.25 can only have come from the vertical one. The
// values are exact in binary, which is why plain equality will do for floats.
TEST_F(BuildObjectTest, TheHeightIsTheEditTemplatesVerticalScale) {
    BuildObject plank;
    EXPECT_EQ(plank.measures().height, 1) << "no template: a unit block";
    eng::Object* edit = scene().create_object("Plank");
    edit->transform().set_local_scale({2, 0.25f, 1});
    plank.edit_template = eng::Ref<eng::Object>(edit);
    plank.offsetX = 1;
    plank.rotoffsetZ = 0.5f;
    const game::TypeMeasures m = plank.measures();
    EXPECT_EQ(m.height, 0.25f);
    EXPECT_EQ(m.offsetX, 1);
    EXPECT_EQ(m.rotoffsetZ, 0.5f);
}

// Parses the text as if it were a level's type list. No file is opened: "level.json" is the name
// the context supplies for error messages. A LoadError passes through to the caller.
std::vector<BuildObject> read_types(const std::string& text) {
    eng::PlainFileContext ctx("level.json", "a level");
    std::vector<BuildObject> types;
    eng::read_value(nlohmann::json::parse(text), types, ctx);
    return types;
}

TEST(BuildObjectLoad, ReadsEveryMeasure) {
    const auto types = read_types(R"([{"offsetX": 1, "offsetZ": 0.25, "YnormalOffset": 0.5,
                                       "rotoffsetX": -1, "rotoffsetZ": 0}])");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].offsetZ, 0.25f);
    EXPECT_EQ(types[0].YnormalOffset, 0.5f);
    EXPECT_EQ(types[0].rotoffsetX, -1) << "turn shifts may be negative or zero";
}

// The parameter is the JSON name of one field, so a failure points to the measure that was let
// through.
class UnusableMeasure : public ::testing::TestWithParam<const char*> {};

// Positioning divides by pitches and the size unit: a level with one that is not positive
// must not load.
TEST_P(UnusableMeasure, StopsTheLoadNamingTheFileAndTheField) {
    const std::string field = GetParam();
    // Zero is the edge of the rule and -0.5 lies beyond it.
    for (const char* value : {"0", "-0.5"}) {
        // The first record is usable and the bad value is in the second, so the check has to reach
        // past the first entry. For offsetZ and 0 the text is [{"offsetX": 1}, {"offsetZ": 0}].
        const std::string text = R"([{"offsetX": 1}, {")" + field + "\": " + value + "}]";
        try {
            read_types(text);
            // This records a failure without returning, so the negative value is still tried when
            // zero was accepted.
            ADD_FAILURE() << field << " " << value << " was accepted";
        } catch (const eng::LoadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("level.json"), std::string::npos) << what;
            EXPECT_NE(what.find(field + " must be a positive number"), std::string::npos) << what;
        }
    }
}

// The turn shifts are left out because they may be zero or negative.
INSTANTIATE_TEST_SUITE_P(Measures, UnusableMeasure, ::testing::Values("offsetX", "offsetZ", "YnormalOffset"),
                         [](const ::testing::TestParamInfo<const char*>& tp) { return test::case_name(tp.param); });

}  // namespace
