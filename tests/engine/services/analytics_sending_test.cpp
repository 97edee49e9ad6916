// Analytics queued on disk and sent to a server on 127.0.0.1: consent, retries, crashes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/app/dump.h"
#include "engine/services/analytics.h"
#include "engine/services/network_analytics.h"
#include "tests/engine/services/loopback_server.h"
#include "tests/engine/services/network_test_engine.h"
#include "tests/engine/services/temp_folder.h"
#include "tests/support/log_recorder.h"

namespace {

using test::LoopbackReply;
using test::LoopbackRequest;

// A receiver that fails while `failing` is set and otherwise takes batches, counting each
// event id it took.
class Receiver {
public:
    // Atomic because the test flips it while the server may be in the middle of a request.
    std::atomic<bool> failing{false};

    LoopbackReply operator()(const LoopbackRequest& r) {
        // Checked before anything is recorded, so a refused batch leaves no trace in the counts
        // and its later retry is still the first time an event is taken.
        if (failing) return {503, "busy"};
        // With exceptions turned off a bad body gives a discarded value, for which contains() is
        // false. It is then answered with 400 on the next line instead of throwing inside the
        // server.
        const nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
        if (r.method != "POST" || !doc.contains("events")) return {400, "bad batch"};
        // Held for the whole batch, so a reader sees either none or all of its events, and names_
        // and params_ keep matching by index.
        std::lock_guard lock(mutex_);
        for (const auto& e : doc["events"]) {
            ++taken_[e["id"].get<std::string>()];
            names_.push_back(e["name"].get<std::string>());
            params_.push_back(e["params"]);
        }
        return {204, ""};
    }
    // Returns a copy made under the lock, so the caller can look through it while further requests
    // arrive. The other two getters do the same.
    std::map<std::string, int> taken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<nlohmann::json> params() const {
        std::lock_guard lock(mutex_);
        return params_;
    }

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, int> taken_;
    std::vector<std::string> names_;
    std::vector<nlohmann::json> params_;
};

class AnalyticsSending : public ::testing::Test {
protected:
    AnalyticsSending() : server_([this](const LoopbackRequest& r) { return receiver_(r); }) {}

    // Every engine made here uses the same folder and server. An engine created after another one
    // therefore finds the queue that the earlier one left on disk, which is how the tests play a
    // second run of the game.
    std::unique_ptr<eng::Engine> engine(bool offline = false) {
        eng::NetworkOptions o = test::quick_network(folder_.path());
        o.analytics_url = server_.url("/events");
        o.offline = offline;
        return test::network_engine(o);
    }
    std::filesystem::path queue_file() const { return folder_ / eng::analytics_queue_name; }
    // The size is checked first, so a lost event fails just as a doubled one does.
    static bool each_once(const std::map<std::string, int>& taken, std::size_t count) {
        if (taken.size() != count) return false;
        for (const auto& [id, n] : taken)
            if (n != 1) return false;
        return true;
    }

    // The order of these members matters. The server is built last, when the receiver it calls
    // already exists, and destroyed first, so no request reaches a receiver that is gone.
    test::TempFolder folder_;
    Receiver receiver_;
    test::LoopbackServer server_;
};

TEST_F(AnalyticsSending, EventsQueuedBeforeConsentAreSentOnceWhenTheServerComesBack) {
    auto e = engine();
    eng::Analytics& analytics = e->analytics();
    analytics.event("Start", {{"level", "2"}});
    analytics.event("Review", {{"stars", "2"}, {"comment", "Too \"hard\"\n, sorry"}});
    analytics.event("Quit", {});
    test::pump(*e, 0.2);
    EXPECT_TRUE(server_.requests().empty());  // nothing before consent
    EXPECT_EQ(analytics.queued().size(), 3u);

    // Set before consent is given, so that the very first attempt meets the failure.
    receiver_.failing = true;
    analytics.allow_sending(true);
    ASSERT_TRUE(test::pump(*e, 5, [&] { return server_.requests().size() >= 3; }).done);  // retried
    // A refused batch stays queued; events move from queued to sent once the server has accepted
    // them.
    EXPECT_EQ(analytics.queued().size(), 3u);
    EXPECT_TRUE(analytics.sent().empty());

    receiver_.failing = false;
    ASSERT_TRUE(test::pump(*e, 5, [&] { return analytics.sent().size() == 3; }).done);
    // Goes on running after the last event is sent, so that a stray repeat would have time to
    // arrive before the counts are checked.
    test::pump(*e, 0.3);
    EXPECT_TRUE(each_once(receiver_.taken(), 3));
    EXPECT_EQ(receiver_.names(), (std::vector<std::string>{"Start", "Review", "Quit"}));
    // The quotes and the line break must survive both the queue file, which holds one event per
    // line, and the request body.
    EXPECT_EQ(receiver_.params()[1]["comment"], "Too \"hard\"\n, sorry");
    EXPECT_TRUE(analytics.queued().empty());
    EXPECT_EQ(test::read_bytes(queue_file()), "");
    const nlohmann::json dumped = eng::dump_scene(*e)["services"];
    EXPECT_EQ(dumped["eventsQueued"], nlohmann::json::array());
    ASSERT_EQ(dumped["eventsSent"].size(), 3u);
    EXPECT_EQ(dumped["eventsSent"][0], nlohmann::json::parse(R"({"name": "Start", "params": {"level": "2"}})"));
    // Another run finds nothing left to send.
    e.reset();
    // The receiver outlives both engines, so its counts span the two runs: an event left in the
    // file would be sent again and counted as 2.
    auto next = engine();
    next->analytics().allow_sending(true);
    test::pump(*next, 0.3);
    EXPECT_TRUE(each_once(receiver_.taken(), 3));
}

TEST_F(AnalyticsSending, OfflineNothingIsSentAndTheEventsWait) {
    {
        auto e = engine(true);
        e->analytics().allow_sending(true);
        e->analytics().event("Start", {{"level", "3"}});
        test::pump(*e, 0.3);
        EXPECT_TRUE(server_.requests().empty());
        EXPECT_FALSE(e->reachability().reachable());
    }
    auto online = engine();
    // The inner scope has ended the offline engine, so this one reads the event from the disk,
    // before any consent is given to it.
    EXPECT_EQ(online->analytics().queued().size(), 1u);
    online->analytics().allow_sending(true);
    ASSERT_TRUE(test::pump(*online, 5, [&] { return online->analytics().sent().size() == 1; }).done);
    EXPECT_TRUE(each_once(receiver_.taken(), 1));
}

TEST_F(AnalyticsSending, AKillBetweenQueueingAndSendingLosesNothingAndSendsNothingTwice) {
    // The child reports through this pipe that its events are queued, so the kill comes neither
    // too early nor after a guessed delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game: queues events before consent, then is killed while it runs.
        close(ready[0]);
        // fork carries over the calling thread alone, so the server in the parent is the one that
        // answers. The child gives no consent and therefore sends nothing.
        auto e = engine();
        for (int i = 0; i < 5; ++i) e->analytics().event("Shot", {{"n", std::to_string(i)}});
        e->run_frame(1.0 / 60.0);
        const char ok = 1;
        // _exit skips destructors and the test framework's own ending, which belong to the parent
        // process.
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        // pause() returns after a handled signal, so the loop keeps the child alive until the
        // kill.
        for (;;) pause();
    }
    // The parent closes its writing end so that read() below returns 0 if the child dies early;
    // with that end open it would wait forever.
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the child is really gone before its queue is opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // True when a signal ended the child, which rules out that it left by itself through _exit and
    // so had a chance to finish normally.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto e = engine();
    ASSERT_EQ(e->analytics().queued().size(), 5u);
    e->analytics().allow_sending(true);
    ASSERT_TRUE(test::pump(*e, 5, [&] { return e->analytics().sent().size() == 5; }).done);
    test::pump(*e, 0.3);
    EXPECT_TRUE(each_once(receiver_.taken(), 5));
    std::vector<std::string> numbers;
    for (const auto& p : receiver_.params()) numbers.push_back(p["n"]);
    // The events also keep the order in which they were queued across the kill and the restart.
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(AnalyticsSending, BatchesAreSentUntilTheQueueIsEmpty) {
    eng::AnalyticsSettings s;
    s.queue_file = queue_file();
    s.url = server_.url("/events");
    s.batch_size = 4;
    eng::NetworkAnalytics analytics(s);
    // All ten are queued before consent, so the first batch is already full when sending starts.
    for (int i = 0; i < 10; ++i) analytics.event("Shot", {{"n", std::to_string(i)}});
    analytics.allow_sending(true);
    // Nothing pumps this object for the test, so it polls by itself. The limit of 2000 passes ends
    // the loop if the sending stalls, and the check below then fails.
    for (int i = 0; i < 2000 && analytics.sent().size() < 10; ++i) {
        analytics.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(analytics.sent().size(), 10u);
    // Ten events in batches of four go out as 4, 4 and 2, which makes three requests.
    EXPECT_EQ(server_.requests().size(), 3u);
    EXPECT_TRUE(each_once(receiver_.taken(), 10));
}

TEST_F(AnalyticsSending, ACutLastLineIsDroppedWithAMessageAndTheRestKept) {
    const std::string good =
        R"({"id":"a-0","name":"Start","params":{"level":"2"}})" "\n"
        R"({"id":"a-1","name":"Quit","params":{}})" "\n";
    // The third line ends in the middle of a name and has no line break, as when a write is
    // interrupted.
    test::write_bytes(queue_file(), good + R"({"id":"a-2","name":"Sh)");
    test::LogRecorder log;
    eng::AnalyticsSettings s;
    s.queue_file = queue_file();
    eng::NetworkAnalytics analytics(s);
    EXPECT_TRUE(log.contains("cut short"));
    ASSERT_EQ(analytics.queued().size(), 2u);
    EXPECT_EQ(analytics.queued()[0].name, "Start");
    EXPECT_EQ(analytics.queued()[0].params, (std::vector<std::pair<std::string, std::string>>{{"level", "2"}}));
    // Opening the queue also repairs the file, cutting it back to the end of the last whole line.
    EXPECT_EQ(test::read_bytes(queue_file()), good);
    analytics.event("Shot", {});
    // Opened while the first object still exists, so the new event must already be on disk. Three
    // events also show that it began on a line of its own and was not joined to the remains of the
    // cut one.
    eng::NetworkAnalytics again(s);
    EXPECT_EQ(again.queued().size(), 3u);
}

TEST_F(AnalyticsSending, LinesThatAreNotEventsAreSetAsideAndTheRestKept) {
    const std::string good = R"({"id":"a-0","name":"Start","params":{"level":"2"}})" "\n";
    // In turn: no JSON at all, a name that is a number, a parameter whose value is a number
    // instead of a string, and valid JSON that is an array and not an object.
    const std::string bad_lines[] = {"garbage", R"({"id":"a-1","name":7,"params":{}})",
                                     R"({"id":"a-1","name":"X","params":{"n":1}})", R"([1,2])"};
    for (const std::string& bad : bad_lines) {
        SCOPED_TRACE(bad);
        // A folder for each case, so that the files set aside by the earlier ones are not counted.
        test::TempFolder folder;
        const auto file = folder / eng::analytics_queue_name;
        // The bad line comes first and is complete, so reading has to carry on past it to reach
        // the good one.
        test::write_bytes(file, bad + "\n" + good);
        test::LogRecorder log;
        eng::AnalyticsSettings s;
        s.queue_file = file;
        eng::NetworkAnalytics analytics(s);
        EXPECT_TRUE(log.contains("not events"));
        EXPECT_EQ(analytics.queued().size(), 1u);
        EXPECT_EQ(test::read_bytes(file), good);
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                ++aside;
                // The file set aside is the whole queue as it was found, good line included, so
                // nothing is lost by the repair.
                EXPECT_EQ(test::read_bytes(entry.path()), bad + "\n" + good);
            }
        EXPECT_EQ(aside, 1);
    }
}

}  // namespace
