/*
 * Tracks whether the configured server can be reached, mixing connect-only checks of its own with
 * outcomes reported through note_transfer. poll drives the checks, at most one at a time, and both
 * sources set the same state and next check time.
 */
#include "engine/services/network_reachability.h"

#include "engine/services/http_transfer.h"

namespace eng {

NetworkReachability::NetworkReachability(ReachabilitySettings settings) : settings_(std::move(settings)) {
    set_reachable(false);
}

NetworkReachability::~NetworkReachability() = default;

void NetworkReachability::note_transfer(bool reached) {
    if (settings_.offline) return;
    set_reachable(reached);
    // A fresh outcome: no need to check again soon.
    next_check_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.interval));
}

void NetworkReachability::poll() {
    if (settings_.offline) return;
    if (check_) {
        if (!check_->done()) return;
        set_reachable(check_->response().reached);
        check_.reset();
    }
    if (settings_.url.empty() || Clock::now() < next_check_) return;
    // Counted from the start of the check: with the default 30 seconds, a check that takes 4 still
    // leaves 26 until the next.
    next_check_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.interval));
    HttpRequest request;
    request.url = settings_.url;
    request.connect_only = true;
    request.connect_timeout = settings_.connect_timeout;
    // One second beyond the connect limit, so 3 gives 4 in all.
    request.total_timeout = settings_.connect_timeout + 1;
    check_ = std::make_unique<HttpTransfer>(std::move(request));
}

}  // namespace eng
