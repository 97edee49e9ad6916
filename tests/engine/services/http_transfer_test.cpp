// One HTTP request on its own thread: which addresses may be asked, what is sent, what comes back.
#include "engine/services/http_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/services/network_reachability.h"
#include "tests/engine/services/loopback_server.h"

namespace {

using test::LoopbackReply;
using test::LoopbackRequest;

eng::HttpResponse wait_for(eng::HttpTransfer& t) {
    // Gives up after 5000 sleeps of at least 1 ms, so a transfer that never ends fails the check
    // after some five seconds instead of blocking the test run.
    for (int i = 0; i < 5000 && !t.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(t.done());
    return t.response();
}

TEST(HttpTransfer, OnlyHttpsOrPlainHttpToThisMachineIsAsked) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://rubble.example/config", nullptr},
        {"HTTPS://rubble.example:8443/a?b=c", nullptr},
        {"http://127.0.0.1:8080/config", nullptr},
        {"http://localhost/x", nullptr},
        {"http://[::1]:99/", nullptr},
        {"http://rubble.example/config", "only on this machine"},
        {"http://127.0.0.1.evil.example/", "only on this machine"},
        {"http://localhost@evil.example/", "only on this machine"},
        {"ftp://127.0.0.1/", "only https"},
        {"file:///etc/passwd", "only https"},
        {"https://x/a b", "space"},
        {"https://x/\n", "control"},
        {"", "not an address"},
        {"rubble.example", "not an address"},
    };
    for (const auto& [url, refusal] : cases) {
        SCOPED_TRACE(url);
        const std::string why = eng::transfer_refusal(url);
        if (refusal == nullptr) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(refusal), std::string::npos) << why;
    }
}

TEST(HttpTransfer, HostsInDomainsThatNeverResolveArePlaceholders) {
    // What counts is the last label of the host, whatever its case, a final dot or a port. So
    // a.b.invalid:8443 is a placeholder, while example.com ends in com and notexample is a
    // different label that only ends in the same letters. Text without a scheme is not taken for
    // an address and gives false.
    const std::pair<const char*, bool> cases[] = {
        {"https://rubble.example/config", true},
        {"https://RUBBLE.EXAMPLE./config", true},
        {"https://example/", true},
        {"https://a.b.invalid:8443/x", true},
        {"https://example.com/config", false},
        {"https://notexample/", false},
        {"https://rubble.example.org/", false},
        {"http://127.0.0.1:8080/config", false},
        {"https://user@evil.example@real.org/", false},
        {"", false},
        {"rubble.example", false},
    };
    for (const auto& [url, placeholder] : cases) EXPECT_EQ(eng::placeholder_address(url), placeholder) << url;
}

TEST(HttpTransfer, APostCarriesItsBodyAndTheAnswerComesBack) {
    // The handler echoes the body behind "got ", so the final answer shows that the bytes made it
    // in both directions.
    test::LoopbackServer server([](const LoopbackRequest& r) { return LoopbackReply{201, "got " + r.body}; });
    eng::HttpRequest request;
    request.url = server.url("/events");
    request.body = R"({"events": []})";
    // Only the address and body were set; the checks below expect that to go out as one POST.
    eng::HttpTransfer transfer(request);
    const eng::HttpResponse r = wait_for(transfer);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, R"(got {"events": []})");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, R"({"events": []})");
}

TEST(HttpTransfer, AnAnswerPastTheCapIsAnErrorNotATruncatedBody) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{200, std::string(5000, 'x')}; });
    eng::HttpRequest request;
    request.url = server.url();
    // The reply is 5000 bytes, 904 more than this cap. The body must then be empty, so that a
    // caller cannot mistake the first 4096 bytes for a full answer.
    request.max_bytes = 4096;
    eng::HttpTransfer transfer(request);
    const eng::HttpResponse r = wait_for(transfer);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.body, "");
    EXPECT_NE(r.error.find("longer than 4096"), std::string::npos) << r.error;
}

TEST(HttpTransfer, ANonOkStatusIsReachedButNotOk) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{503, "later"}; });
    eng::HttpRequest request;
    request.url = server.url();
    eng::HttpTransfer transfer(request);
    const eng::HttpResponse r = wait_for(transfer);
    // An HTTP status came back, so the server was reached even though 503 is a failure; callers
    // can tell this from a connection that never worked.
    EXPECT_TRUE(r.reached);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 503);
}

// A port nothing listens on: the kernel's choice for a socket closed at once.
std::string closed_port_url() {
    // The server lives only inside the lambda: its destructor joins the thread and closes the
    // socket before the port number is handed on.
    const int port = [] {
        test::LoopbackServer s([](const LoopbackRequest&) { return LoopbackReply{}; });
        return s.port();
    }();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

TEST(NetworkReachability, FollowsAConnectionToTheServerAndIsFalseOffline) {
    test::LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply{}; });
    struct Case {
        std::string url;
        bool offline;
        bool reachable;
    };
    // The third case uses the same listening server as the first, so its false can only come from
    // the offline setting.
    for (const Case& c : {Case{server.url(), false, true}, Case{closed_port_url(), false, false},
                          Case{server.url(), true, false}}) {
        SCOPED_TRACE(c.url + (c.offline ? " offline" : ""));
        eng::ReachabilitySettings s;
        s.url = c.url;
        s.offline = c.offline;
        s.connect_timeout = 0.3;
        eng::NetworkReachability reach(s);
        EXPECT_FALSE(reach.reachable());
        // Waits for the expected value. Where false is expected it already holds and this loop
        // ends at once; the 300 polls below then give the check at least 0.3 s, the length of the
        // connect timeout, to come out wrongly true.
        for (int i = 0; i < 1000 && reach.reachable() != c.reachable; ++i) {
            reach.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more polls: the outcome holds once the check is through.
        for (int i = 0; i < 300; ++i) {
            reach.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(reach.reachable(), c.reachable);
        // A transfer that worked counts as proof of a connection, so even the closed-port case
        // turns true; offline still wins over it.
        reach.note_transfer(true);
        EXPECT_EQ(reach.reachable(), !c.offline);
    }
}

}  // namespace
