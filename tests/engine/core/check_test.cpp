// Assertions stay on in the build CI tests (RelWithDebInfo defines NDEBUG).
#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace {

class CheckDeathTest : public test::SceneFixture {
protected:
    // The engine may have started worker threads; fork-only death tests are unsafe then.
    CheckDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void SetUp() override {
        if (!RUBBLE_ASSERTS) GTEST_SKIP() << "built with RUBBLE_ASSERTS off";
    }
};

TEST_F(CheckDeathTest, FailedAssertionNamesConditionPlaceAndReasonThenAborts) {
    const int two = 2;
    EXPECT_DEATH(RUBBLE_ASSERT(two + two == 5, "arithmetic holds"),
                 "assertion failed: two \\+ two == 5 \\(.*check_test\\.cpp:[0-9]+\\): arithmetic holds");
}

TEST_F(CheckDeathTest, EngineInvariantsAbortInThisBuild) {
    eng::Object* parent = scene().create_object("Parent");
    eng::Object* child = scene().create_object("Child", &parent->transform());
    EXPECT_DEATH(parent->transform().set_parent(&child->transform()), "cannot become its own descendant");
}

TEST(Check, HoldingAssertionEvaluatesItsConditionOnceOrNeverWhenOff) {
    int evaluated = 0;
    RUBBLE_ASSERT(++evaluated == 1, "counted");
    EXPECT_EQ(evaluated, RUBBLE_ASSERTS ? 1 : 0);
}

}  // namespace
