// Assertions stay on in the build CI tests (RelWithDebInfo defines NDEBUG); the log-and-return
// guards report bad values and leave the caller's state alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace {

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix matters.
class CheckDeathTest : public test::SceneFixture {
protected:
    // The engine may have started worker threads; fork-only death tests are unsafe then.
    CheckDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // A skip during set-up keeps the test body from running, so the bodies need no check of their
    // own.
    void SetUp() override {
        if (!RUBBLE_ASSERTS) GTEST_SKIP() << "built with RUBBLE_ASSERTS off";
    }
};

TEST_F(CheckDeathTest, FailedAssertionNamesConditionPlaceAndReasonThenAborts) {
    const int two = 2;
    // The condition is expected as it is written in the source, with `two` and not its value. The
    // text is a regular expression, hence the escaped plus signs, brackets and dot. The abort
    // happens in a child process, so the test run itself goes on.
    EXPECT_DEATH(RUBBLE_ASSERT(two + two == 5, "arithmetic holds"),
                 "assertion failed: two \\+ two == 5 \\(.*check_test\\.cpp:[0-9]+\\): arithmetic holds");
}

TEST_F(CheckDeathTest, EngineInvariantsAbortInThisBuild) {
    eng::Object* parent = scene().create_object("Parent");
    eng::Object* child = scene().create_object("Child", &parent->transform());
    // The child already hangs below the parent, so this call would close a loop in the hierarchy.
    EXPECT_DEATH(parent->transform().set_parent(&child->transform()), "cannot become its own descendant");
}

// A plain TEST without the scene fixture, which would bring an engine with it. The ASSERT ends the
// test if an engine is running after all, since the call would then not abort.
TEST(CheckNoEngineDeathTest, ReachingTheEngineWhenNoneRunsAborts) {
    if (!RUBBLE_ASSERTS) GTEST_SKIP() << "built with RUBBLE_ASSERTS off";
    ASSERT_FALSE(eng::has_engine());
    EXPECT_DEATH(eng::engine(), "no engine");
}

TEST(Check, HoldingAssertionEvaluatesItsConditionOnceOrNeverWhenOff) {
    int evaluated = 0;
    // The condition has a side effect on purpose: the counter shows how often it was evaluated,
    // and the assertion holds only on the first time.
    RUBBLE_ASSERT(++evaluated == 1, "counted");
    EXPECT_EQ(evaluated, RUBBLE_ASSERTS ? 1 : 0);
}

// The guards return from the function they stand in; `kept` changes only past them.
void set_checked(bool bad_warning, bool bad_error, int& kept, int& messages_built) {
    // Counts its calls, which shows whether a guard evaluates its message argument when the
    // condition is false.
    auto message = [&](const char* text) {
        ++messages_built;
        return std::string(text);
    };
    RUBBLE_WARN_RETURN_IF(bad_warning, message("a warning"));
    RUBBLE_ERROR_RETURN_IF(bad_error, message("an error"));
    kept = 1;
}

TEST(Check, GuardsLogAtTheirLevelReturnAndBuildTheMessageOnlyWhenNeeded) {
    struct Case {
        const char* name;
        bool bad_warning, bad_error;
        // What must be logged, in order; its size is also the number of messages that may be
        // built.
        std::vector<std::pair<eng::LogLevel, std::string>> logged;
        int kept;
    };
    // With both values bad only the warning appears, because the first guard has already left the
    // function before the second is reached.
    const Case cases[] = {
        {"good values", false, false, {}, 1},
        {"a bad value", true, false, {{eng::LogLevel::Warning, "a warning"}}, 0},
        {"a bad value reported as an error", false, true, {{eng::LogLevel::Error, "an error"}}, 0},
        {"the first guard wins", true, true, {{eng::LogLevel::Warning, "a warning"}}, 0},
    };
    for (const Case& c : cases) {
        // Both are new for each case. The capture is declared after the vector it writes to, so it
        // is gone before the vector is.
        std::vector<std::pair<eng::LogLevel, std::string>> logged;
        eng::LogCapture capture([&](eng::LogLevel l, const std::string& m) { logged.emplace_back(l, m); });
        int kept = 0, built = 0;
        set_checked(c.bad_warning, c.bad_error, kept, built);
        EXPECT_EQ(logged, c.logged) << c.name;
        EXPECT_EQ(built, static_cast<int>(c.logged.size())) << c.name;
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

}  // namespace
