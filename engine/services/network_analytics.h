#pragma once
// Analytics kept on disk and sent in batches: an event is a line of JSON appended to a queue
// file, so a crash loses at most a line that was never whole (dropped with a message on the
// next start). Once sending is allowed, the oldest events go out as one JSON POST
//   {"events": [{"id": "...", "name": "...", "params": {"key": "value", ...}}, ...]}
// and leave the queue only when the server answers 2xx: the queue file is then replaced whole.
// A failed batch is tried again after 1, 2, 4 ... (at most max_retry) times retry seconds.
// A kill during a send, after the server took the batch but before the queue file was replaced,
// sends that batch again on the next run with the same ids: the receiver drops ids it has seen.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/analytics.h"

namespace eng {

class HttpTransfer;

struct AnalyticsSettings {
    std::filesystem::path queue_file;  // empty: the queue lives in memory only
    std::string url;                   // empty: nothing is sent
    bool offline = false;              // nothing is sent, whatever else is set
    std::size_t batch_size = 50;
    std::size_t max_queued = 5000;     // further events are dropped (with a message)
    double connect_timeout = 3;        // seconds
    double total_timeout = 10;
    double retry = 1;                  // seconds before the first retry
    double max_retry = 300;            // the longest wait between tries
    // Called on the main thread when a send ends, with whether the server was reached.
    std::function<void(bool reached)> on_send;
};

class NetworkAnalytics final : public Analytics {
public:
    // Reads the queue file left by earlier runs.
    explicit NetworkAnalytics(AnalyticsSettings settings);
    ~NetworkAnalytics() override;  // a send in flight is cancelled; its events stay queued

    void event(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& params) override;
    std::vector<AnalyticsEvent> queued() const override;
    std::vector<AnalyticsEvent> sent() const override { return sent_; }

    // Main thread, once per frame: finishes a batch whose answer came, starts the next one.
    void poll();

private:
    struct Queued {
        std::string id;
        AnalyticsEvent event;
    };
    using Clock = std::chrono::steady_clock;

    void read_queue();
    void append_line(const Queued& q);
    void rewrite_queue();
    void finish_batch();

    AnalyticsSettings settings_;
    std::vector<Queued> queue_;
    std::vector<AnalyticsEvent> sent_;
    std::string run_id_;          // makes ids unique across runs
    long next_number_ = 0;
    bool file_failed_ = false;    // the queue file cannot be written: said once
    bool dropped_said_ = false;
    std::size_t batch_count_ = 0; // the oldest events in the batch in flight
    int failures_ = 0;
    Clock::time_point next_try_{};
    std::unique_ptr<HttpTransfer> transfer_;
};

}  // namespace eng
