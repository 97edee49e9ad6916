#pragma once
// Reachability from real traffic: a connection to the configured server, opened in the
// background now and then, and the outcome of the game's own transfers in between.
#include <chrono>
#include <memory>
#include <string>

#include "engine/services/analytics.h"

namespace eng {

class HttpTransfer;

struct ReachabilitySettings {
    std::string url;           // the server to try; empty: only what note_transfer says counts
    bool offline = false;      // never reachable, never tried
    double interval = 30;      // seconds between checks
    double connect_timeout = 3;
};

class NetworkReachability final : public Reachability {
public:
    // Unreachable until a check or a transfer says otherwise.
    explicit NetworkReachability(ReachabilitySettings settings);
    ~NetworkReachability() override;

    // Main thread, once per frame: takes a finished check, starts one when due.
    void poll();
    // The outcome of a transfer made by another service.
    void note_transfer(bool reached);

private:
    using Clock = std::chrono::steady_clock;
    ReachabilitySettings settings_;
    Clock::time_point next_check_{};
    std::unique_ptr<HttpTransfer> check_;
};

}  // namespace eng
