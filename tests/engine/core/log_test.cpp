// The log: repeated warnings collapse into counts, and quoted values stay short.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/log_recorder.h"

namespace {

// A repeat is printed when its count reaches a power of ten, so the loop itself gives five lines:
// calls 1, 10, 100, 1000 and 10000. The next power, 100000, is out of reach, so the sixth line has
// to come from the flush.
TEST(Log, AWarningRepeatedManyTimesIsSaidOnceWithCounts) {
    test::LogRecorder log;
    for (int i = 0; i < 25041; ++i) eng::log_warning("/Explosion: not made of numbers");
    // Reports the total of a message whose count has grown since its last line, here from 10000 to
    // 25041.
    eng::log_flush_repeats();
    const std::string m = "/Explosion: not made of numbers";
    const std::vector<std::string> expected = {
        m, m + " (repeated 10 times)", m + " (repeated 100 times)", m + " (repeated 1000 times)",
        m + " (repeated 10000 times)", m + " (repeated 25041 times)"};
    EXPECT_EQ(log.lines, expected);
}

// The level is part of what makes two lines equal: the error "a" prints although the warning "a"
// came just before it. The fourth call is the second warning "a"; it stays silent until the flush
// reports it as 2. The error and "b", each said once, get no count line.
TEST(Log, DifferentMessagesAndLevelsAreEachPrinted) {
    test::LogRecorder log;
    eng::log_warning("a");
    eng::log_error("a");
    eng::log_warning("b");
    eng::log_warning("a");
    eng::log_flush_repeats();
    const std::vector<std::string> expected = {"a", "a", "b", "a (repeated 2 times)"};
    EXPECT_EQ(log.lines, expected);
}

TEST(Log, ANewCaptureSeesTheFirstLineAgain) {
    {
        // The inner block ends this recorder before the next one starts. By then "same" has been
        // counted twice, so with the count carried over the third call would print nothing.
        test::LogRecorder first;
        eng::log_warning("same");
        eng::log_warning("same");
        EXPECT_EQ(first.lines, std::vector<std::string>{"same"});
    }
    test::LogRecorder second;
    eng::log_warning("same");
    EXPECT_EQ(second.lines, std::vector<std::string>{"same"});
}

TEST(Log, ManyDistinctMessagesAreAllPrinted) {
    test::LogRecorder log;
    for (int i = 0; i < 1000; ++i) eng::log_warning("entry " + std::to_string(i));
    EXPECT_EQ(log.lines.size(), 1000u);
}

TEST(Log, QuotedValuesAreCapped) {
    // max counts bytes of the value, without the quotes or the tail. In the UTF-8 case six bytes
    // with a max of 3 would be cut after \xC3, so the cut moves back to 2 and 4 bytes are reported
    // as left out.
    struct Case {
        std::string value;
        std::size_t max;
        std::string expected;
    };
    const std::string ten_mb(10u << 20, 'x');
    const std::vector<Case> cases = {
        {"", 200, "\"\""},
        {"abc", 200, "\"abc\""},
        {std::string(200, 'a'), 200, "\"" + std::string(200, 'a') + "\""},
        {std::string(201, 'a'), 200, "\"" + std::string(200, 'a') + "\"... (1 more bytes)"},
        {ten_mb, 200, "\"" + std::string(200, 'x') + "\"... (" + std::to_string(ten_mb.size() - 200) + " more bytes)"},
        // Never cut inside a UTF-8 sequence: "é" is two bytes.
        {"ab\xC3\xA9zz", 3, "\"ab\"... (4 more bytes)"},
    };
    // The failure note takes 20 bytes of the value, or the ten-megabyte case would flood the
    // output.
    for (const Case& c : cases) EXPECT_EQ(eng::quoted(c.value, c.max), c.expected) << c.value.substr(0, 20);
}

}  // namespace
