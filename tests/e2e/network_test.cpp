// The game's network options, run headless against a server on 127.0.0.1 inside the test.
#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"
#include "tests/engine/services/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

using test::LoopbackReply;
using test::LoopbackRequest;

class Network : public ::testing::Test {
protected:
    test::TempDir tmp;
    std::string store() const { return "--store \"" + (tmp / "store.db").string() + "\""; }
    // Begins with a space, unlike store(), so it can be appended straight after a URL.
    std::string dump(const char* name) const { return " --dump \"" + (tmp / name).string() + "\""; }
};

TEST_F(Network, AFetchedMultiplierServesTheNextOfflineRun) {
    // Answers every request with the multiplier 3, which differs from the default of 2, so a 3
    // seen later must have come from here.
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, R"({"ExplosionMult": 3})"}; });
    auto r = e2e::run_game("--headless --scene 2 --frames 30 " + store() + " --remote-config-url " +
                           server.url("/config") + dump("online.json"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto online = e2e::read_json(tmp / "online.json")["services"]["remoteConfig"];
    EXPECT_EQ(online["source"], "server");
    EXPECT_EQ(online["lastFetch"]["fromServer"], true);
    EXPECT_EQ(online["lastFetch"]["httpCode"], 200);
    // Exactly one request in the online run. The count is compared again after the offline run,
    // where a second request would make it 2.
    ASSERT_EQ(server.requests().size(), 1u);

    // Same store and same address as before, so --offline is the only thing that keeps the game
    // from asking. The 3 must then come from what the first run kept.
    r = e2e::run_game("--headless --scene 2 --frames 5 --offline " + store() + " --remote-config-url " +
                      server.url("/config") + dump("offline.json"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const auto offline = e2e::read_json(tmp / "offline.json");
    EXPECT_EQ(offline["services"]["remoteConfig"]["source"], "cache");
    EXPECT_EQ(offline["settings"]["ExplMult"], 3);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Network, AnAddressThatMayNotBeAskedIsNamedAndNotUsed) {
    // One address is http but on another host, the other is on this machine but uses ftp, so each
    // is turned down for a different reason.
    const auto r = e2e::run_game("--headless --frames 2 " + store() +
                                 " --remote-config-url http://example.org/config --analytics-url ftp://127.0.0.1/x" +
                                 dump("d.json"));
    // An unusable address is reported and the game still runs to a normal end, unlike a malformed
    // option.
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("remoteConfigUrl \"http://example.org/config\" is not used"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("analyticsUrl \"ftp://127.0.0.1/x\" is not used"), std::string::npos) << r.output;
    // A new store has nothing cached, so with the address unused no source is left.
    EXPECT_EQ(e2e::read_json(tmp / "d.json")["services"]["remoteConfig"]["source"], "none");
}

}  // namespace
