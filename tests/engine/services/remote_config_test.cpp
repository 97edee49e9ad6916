/*
 * Drives a RemoteConfig through a JSON file in a temporary folder and checks what its getters,
 * messages and listeners do afterwards. A getter answers with the loaded value only when the key
 * exists and its type fits, and otherwise with the default passed by the caller. A failed load
 * also drops what an earlier load had stored. Listeners run inside poll(), after start_fetch() has
 * been called, so the order is subscribe, fetch, poll.
 */
#include "engine/services/remote_config.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using eng::RemoteConfig;

class RemoteConfigTest : public ::testing::Test {
protected:
    // Overwrites the same file on each call, so a test can load good content and then bad content
    // into one config_. Messages pile up in messages_ until a test clears them.
    bool load(const std::string& json) {
        test::write_bytes(file_, json);
        return config_.load_file(file_, messages_);
    }

    // Declared before file_, whose initializer uses it; members are initialized in declaration
    // order.
    test::TempFolder folder_;
    fs::path file_ = folder_ / "remote.json";
    std::ostringstream messages_;
    RemoteConfig config_;
};

TEST_F(RemoteConfigTest, ReadsNumbersStringsAndBools) {
    // "Whole" has no decimal point, so it is an integer in JSON and GetFloat must still accept it.
    ASSERT_TRUE(load(R"({"ExplosionMult": 3.5, "Whole": 2, "RateGame": "3/1/0", "GDPL": false})"));
    EXPECT_EQ(config_.GetFloat("ExplosionMult", 2), 3.5f);
    EXPECT_EQ(config_.GetFloat("Whole", 0), 2.f);
    EXPECT_EQ(config_.GetString("RateGame", ""), "3/1/0");
    EXPECT_FALSE(config_.GetBool("GDPL", true));
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(RemoteConfigTest, AbsentKeysAndWrongTypesGiveTheLocalDefault) {
    // 1e300 is a valid JSON number but lies far beyond the largest float, about 3.4e38, so "Huge"
    // gives the default instead of infinity. GDPL as 0 is a number and does not count as false.
    ASSERT_TRUE(load(R"({"ExplosionMult": "high", "RateGame": 7, "GDPL": 0, "Huge": 1e300, "Flag": true})"));
    EXPECT_EQ(config_.GetFloat("ExplosionMult", 2), 2.f);
    EXPECT_EQ(config_.GetString("RateGame", "local"), "local");
    EXPECT_TRUE(config_.GetBool("GDPL", true));
    EXPECT_EQ(config_.GetFloat("Huge", 1), 1.f);
    EXPECT_EQ(config_.GetFloat("Flag", 4), 4.f);
    EXPECT_EQ(config_.GetString("Flag", "d"), "d");
    EXPECT_EQ(config_.GetFloat("Absent", 0.25f), 0.25f);
    EXPECT_EQ(config_.GetString("Absent", "x"), "x");
    EXPECT_FALSE(config_.GetBool("Absent", false));
}

TEST_F(RemoteConfigTest, MembersOfOtherJsonTypesAreSkippedWithAMessage) {
    ASSERT_TRUE(load(R"({"List": [1, 2], "Nothing": null, "Nested": {"a": 1}, "GDPL": false})"));
    EXPECT_FALSE(config_.GetBool("GDPL", true));
    for (const char* key : {"List", "Nothing", "Nested"})
        EXPECT_NE(messages_.str().find(key), std::string::npos) << messages_.str();
}

TEST_F(RemoteConfigTest, AnUnreadableFileIsNamedWithItsReasonAndGivesNoValues) {
    // 1e400 does not fit even a double, so the parser rejects the whole text, unlike 1e300 above.
    // The last two entries are valid JSON whose top level is not an object.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"GDPL\": false", "not valid JSON"},
        {"", "not valid JSON"},
        {"{\"GDPL\": false, \"ExplosionMult\": 1e400}", "not valid JSON"},
        {"[{\"GDPL\": false}]", "one JSON object"},
        {"false", "one JSON object"},
    };
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(content);
        // Stores false first, so the default of true returned at the end of the pass can only mean
        // that the old value is gone.
        ASSERT_TRUE(load(R"({"GDPL": false})"));
        messages_.str("");
        EXPECT_FALSE(load(content));
        EXPECT_NE(messages_.str().find(file_.string()), std::string::npos) << messages_.str();
        EXPECT_NE(messages_.str().find(reason), std::string::npos) << messages_.str();
        // The earlier values are gone too: a bad file never leaves half an answer.
        EXPECT_TRUE(config_.GetBool("GDPL", true));
    }
    messages_.str("");
    EXPECT_FALSE(config_.load_file(folder_ / "missing.json", messages_));
    EXPECT_NE(messages_.str().find("missing.json"), std::string::npos);
    EXPECT_NE(messages_.str().find("No such file"), std::string::npos) << messages_.str();
}

TEST_F(RemoteConfigTest, TheNotificationArrivesOnlyThroughPoll) {
    ASSERT_TRUE(load(R"({"GDPL": false})"));
    int calls = 0;
    bool seen_value = true;
    // The listener reads the config while it is being called; seen_value turns false only if the
    // loaded values are already in place then.
    config_.on_update_completed([&] {
        ++calls;
        seen_value = config_.GetBool("GDPL", true);
    });
    EXPECT_FALSE(config_.completed());
    config_.poll();
    EXPECT_EQ(calls, 0);
    config_.start_fetch();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(config_.completed());
    config_.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seen_value);
    EXPECT_TRUE(config_.completed());
    // One fetch gives one notification, so a further poll() without a new fetch must leave the
    // count at 1.
    config_.poll();
    EXPECT_EQ(calls, 1);
}

TEST_F(RemoteConfigTest, WithNoConfigurationTheNotificationStillArrives) {
    int calls = 0;
    config_.on_update_completed([&] { ++calls; });
    config_.start_fetch();
    config_.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(config_.GetBool("GDPL", true));
}

TEST_F(RemoteConfigTest, ListenersMayUnsubscribeThemselvesAndOthersWhileCalled) {
    std::vector<std::string> calls;
    int first = 0;
    int second = 0;
    // The ids are captured by reference because each is assigned only after on_update_completed
    // returns. When the listener runs, both hold their final values.
    first = config_.on_update_completed([&] {
        calls.push_back("first");
        config_.remove_listener(first);
        config_.remove_listener(second);
    });
    second = config_.on_update_completed([&] { calls.push_back("second"); });
    config_.on_update_completed([&] { calls.push_back("third"); });
    // An id that was never handed out is ignored.
    config_.remove_listener(12345);
    config_.start_fetch();
    config_.poll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    config_.start_fetch();
    config_.poll();
    // The second round adds only "third", which shows that both removals last beyond the call in
    // which they were made.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

}  // namespace
