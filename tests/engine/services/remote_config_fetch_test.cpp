// Remote configuration from a server on 127.0.0.1: the fetch, its last good copy, timeouts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "tests/engine/services/loopback_server.h"
#include "tests/engine/services/network_test_engine.h"
#include "tests/engine/services/temp_folder.h"
#include "tests/support/log_recorder.h"

namespace {

using eng::RemoteConfigUpdate;
using test::LoopbackReply;
using test::LoopbackRequest;

class RemoteConfigFetch : public ::testing::Test {
protected:
    // An engine fetching from `url` with the test folder as its data folder.
    std::unique_ptr<eng::Engine> fetching(const std::string& url, bool offline = false) {
        eng::NetworkOptions o = test::quick_network(folder_.path());
        o.remote_config_url = url;
        o.offline = offline;
        auto engine = test::network_engine(o);
        // The callback reaches updates_ through this, so the engine must not outlive the fixture;
        // the tests keep it in a local variable.
        engine->remote_config().on_update_completed([this](const RemoteConfigUpdate& u) { updates_.push_back(u); });
        return engine;
    }
    // Lies in the folder handed to the engine as its data folder, so tests can compare the file or
    // plant one before the engine starts.
    std::filesystem::path cache() const { return folder_ / eng::remote_config_cache_name; }

    // One folder for the whole test: a second engine finds what the first one left, like a second
    // run of the program.
    test::TempFolder folder_;
    std::vector<RemoteConfigUpdate> updates_;
};

TEST_F(RemoteConfigFetch, AFetchedValueReachesGetFloatAndServesTheNextOfflineRun) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, R"({"ExplosionMult": 3.5})"}; });
    {
        auto engine = fetching(server.url("/config"));
        // No frame has run and there is no saved copy, so the caller's own default comes back.
        EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 2.f);
        ASSERT_TRUE(test::pump(*engine, 5, [&] { return !updates_.empty(); }).done);
        EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 3.5f);
        EXPECT_EQ(engine->remote_config().source(), "server");
        // More frames after the first update, to catch a second one for the same fetch.
        test::pump(*engine, 0.1);
        ASSERT_EQ(updates_.size(), 1u);  // once per fetch
        EXPECT_TRUE(updates_[0].from_server);
        EXPECT_TRUE(updates_[0].changed);
        EXPECT_EQ(updates_[0].http_code, 200);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/config");

    updates_.clear();
    // The address is the same and the server still listens, so the unchanged request count at the
    // end is due to the offline flag alone.
    auto offline = fetching(server.url("/config"), true);
    // The last good copy counts from the start, before any frame.
    EXPECT_EQ(offline->remote_config().GetFloat("ExplosionMult", 2), 3.5f);
    EXPECT_EQ(offline->remote_config().source(), "cache");
    ASSERT_TRUE(test::pump(*offline, 1, [&] { return !updates_.empty(); }).done);
    // The update still arrives without a fetch, so code waiting for it is not left hanging
    // offline.
    EXPECT_FALSE(updates_[0].from_server);
    EXPECT_FALSE(updates_[0].changed);
    EXPECT_EQ(offline->remote_config().GetFloat("ExplosionMult", 2), 3.5f);
    EXPECT_FALSE(offline->reachability().reachable());
    EXPECT_EQ(server.requests().size(), 1u);  // offline: no traffic
}

TEST_F(RemoteConfigFetch, ASlowServerTimesOutWhileFramesKeepRunning) {
    // The answer is held for 5 s against a total timeout of 0.5 s, so the fetch must give up
    // first. When the test ends, the engine goes before the server, whose destructor cuts the rest
    // of the delay short.
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, R"({"ExplosionMult": 9})", 5}; });
    auto engine = fetching(server.url());
    const auto start = std::chrono::steady_clock::now();
    const test::Pumped p = test::pump(*engine, 4, [&] { return !updates_.empty(); });
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(p.done);
    // Well above the 0.5 s timeout to allow for a busy machine, yet well below the server's 5 s.
    EXPECT_LT(waited, 2.0);
    EXPECT_GT(p.frames, 20);       // frames ran all through the wait
    EXPECT_LT(p.longest, 0.25);    // and none of them waited for the server (0.3 s to connect)
    EXPECT_FALSE(updates_[0].from_server);
    // No status line ever came, so the code is 0 and the reason is in the error text.
    EXPECT_EQ(updates_[0].http_code, 0);
    EXPECT_NE(updates_[0].error, "");
    EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 2.f);
}

TEST_F(RemoteConfigFetch, QuittingDuringASlowAnswerDoesNotWaitForIt) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, "{}", 20}; });
    eng::NetworkOptions o = test::quick_network(folder_.path());
    o.remote_config_url = server.url();
    // With 30 s allowed and an answer due after 20 s, neither can end the transfer in time; only
    // giving it up on shutdown meets the half-second limit below.
    o.total_timeout = 30;
    auto engine = test::network_engine(o);
    // The server records a request before it starts the delay, so from here on the transfer is
    // known to be waiting for its answer.
    ASSERT_TRUE(test::pump(*engine, 2, [&] { return !server.requests().empty(); }).done);
    const auto start = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
}

TEST_F(RemoteConfigFetch, ABrokenOrFailedAnswerKeepsTheLastGoodCopy) {
    // Set by the test and read on the server's thread, hence atomic. 0 picks the good answer and n
    // picks cases[n - 1].
    std::atomic<int> mode{0};
    struct Bad {
        const char* what;
        LoopbackReply reply;
        long code;
    };
    // The last field is the code the update must report: the real status when an answer came
    // whole, even if its content is no use, and 0 when it did not. The final body is valid JSON of
    // 307,209 bytes, so it is refused for its length alone.
    const std::vector<Bad> cases = {
        {"cut JSON", {200, R"({"ExplosionMult": )"}, 200},
        {"not an object", {200, "[1, 2]"}, 200},
        {"empty body", {200, ""}, 200},
        {"server error", {500, R"({"ExplosionMult": 9})"}, 500},
        {"not found", {404, "no"}, 404},
        {"hang-up", {200, "", 0, true}, 0},
        {"too long", {200, "{\"a\": \"" + std::string(300 * 1024, 'x') + "\"}"}, 0},
    };
    test::LoopbackServer server([&](const LoopbackRequest&) {
        return mode == 0 ? LoopbackReply{200, R"({"ExplosionMult": 3, "RateGame": "3/1/0"})"} : cases[mode - 1].reply;
    });
    {
        auto engine = fetching(server.url());
        ASSERT_TRUE(test::pump(*engine, 5, [&] { return !updates_.empty(); }).done);
    }
    // Kept as raw bytes, so that any rewrite with other content shows up in the comparison after
    // each bad answer.
    const std::string good_copy = test::read_bytes(cache());
    ASSERT_NE(good_copy, "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Switched before the engine is built, so its fetch cannot meet the previous answer.
        mode = static_cast<int>(i + 1);
        updates_.clear();
        test::LogRecorder log;
        auto engine = fetching(server.url());
        ASSERT_TRUE(test::pump(*engine, 5, [&] { return !updates_.empty(); }).done);
        EXPECT_FALSE(updates_[0].from_server);
        EXPECT_FALSE(updates_[0].changed);
        EXPECT_EQ(updates_[0].http_code, cases[i].code);
        EXPECT_NE(updates_[0].error, "");
        EXPECT_FALSE(log.lines.empty());  // a person can see why
        // The 500 reply carries a well-formed 9; still seeing 3 shows that the status is checked
        // before the body is used.
        EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 3.f);
        EXPECT_EQ(engine->remote_config().GetString("RateGame", ""), "3/1/0");
        EXPECT_EQ(engine->remote_config().source(), "cache");
        EXPECT_EQ(test::read_bytes(cache()), good_copy);
    }
}

TEST_F(RemoteConfigFetch, ADamagedLastCopyIsReportedAndReplacedByTheNextGoodAnswer) {
    // Cut-off JSON, planted before the engine exists because the saved copy is read at the start.
    // It must count as no copy at all: the default is returned and the source is "none".
    test::write_bytes(cache(), "{\"ExplosionMult\": ");
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, R"({"ExplosionMult": 4})"}; });
    auto engine = fetching(server.url());
    EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 2.f);
    EXPECT_EQ(engine->remote_config().source(), "none");
    ASSERT_TRUE(test::pump(*engine, 5, [&] { return !updates_.empty(); }).done);
    EXPECT_EQ(engine->remote_config().GetFloat("ExplosionMult", 2), 4.f);
    // The saved file holds the answer's exact bytes, not a reformatted version.
    EXPECT_EQ(test::read_bytes(cache()), R"({"ExplosionMult": 4})");
}

TEST_F(RemoteConfigFetch, AnUnchangedAnswerIsFromTheServerButNotAChange) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, R"({"GDPL": false})"}; });
    // The first engine has no saved copy, so the answer is a change; the second starts from the
    // copy the first one saved and gets the same content.
    for (bool changed : {true, false}) {
        updates_.clear();
        auto engine = fetching(server.url());
        ASSERT_TRUE(test::pump(*engine, 5, [&] { return !updates_.empty(); }).done);
        EXPECT_TRUE(updates_[0].from_server);
        EXPECT_EQ(updates_[0].changed, changed);
        // The default passed is true, so false can only come from the configuration.
        EXPECT_FALSE(engine->remote_config().GetBool("GDPL", true));
    }
}

TEST_F(RemoteConfigFetch, AddressesOtherThanHttpsOrThisMachineAreNotAsked) {
    // Must exist before the engine, as the refusal is logged while the engine is being set up; it
    // is checked before any frame has run.
    test::LogRecorder log;
    auto engine = fetching("http://example.org/config");
    EXPECT_TRUE(log.contains("only on this machine")) << (log.lines.empty() ? "" : log.lines[0]);
    ASSERT_TRUE(test::pump(*engine, 1, [&] { return !updates_.empty(); }).done);
    EXPECT_FALSE(updates_[0].from_server);
    // An empty error together with from_server false tells a fetch that was never made from one
    // that failed.
    EXPECT_EQ(updates_[0].error, "");  // no fetch was made: the local answer
}

TEST_F(RemoteConfigFetch, TheBuildsPlaceholderServersAreNotAskedAndNoWarningIsShown) {
    std::vector<std::pair<eng::LogLevel, std::string>> log;
    // Declared after the vector it fills, so it is destroyed first and never writes to a dead one.
    eng::LogCapture capture([&](eng::LogLevel level, const std::string& m) { log.emplace_back(level, m); });
    eng::NetworkOptions o = test::quick_network(folder_.path());
    o.headless = false;  // a window takes its servers from the build's settings
    const nlohmann::json build = {{"remoteConfigUrl", "https://rubble.example/config"},
                                  {"analyticsUrl", "https://rubble.example/events"}};
    auto engine = test::network_engine(o, build);
    engine->remote_config().on_update_completed([this](const RemoteConfigUpdate& u) { updates_.push_back(u); });
    ASSERT_TRUE(test::pump(*engine, 1, [&] { return !updates_.empty(); }).done);
    EXPECT_FALSE(updates_[0].from_server);
    EXPECT_EQ(updates_[0].error, "") << "no fetch was made: the local answer";
    int placeholder_lines = 0;
    for (const auto& [level, m] : log) {
        // Holds for every captured line, so a single warning from anywhere in the setup or the
        // frames fails the test.
        EXPECT_EQ(level, eng::LogLevel::Info) << m;
        // The comparison adds 1 for a matching line and 0 for others.
        placeholder_lines += m.find("is a placeholder; not asked") != std::string::npos;
    }
    EXPECT_EQ(placeholder_lines, 2) << "one line each for the configuration and analytics";
}

}  // namespace
