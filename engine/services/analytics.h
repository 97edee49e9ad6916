#pragma once
// Analytics: named events with named parameters. Nothing leaves the machine before the player's
// consent step is done (allow_sending); until then events only wait in the queue.
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Queues one event (main thread).
    virtual void event(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& params);
    // Set once consent is done (or was done in an earlier run); sending may begin.
    virtual void allow_sending(bool allowed) { allowed_ = allowed; }
    bool sending_allowed() const { return allowed_; }
    // Events queued and not yet sent, oldest first; and those sent (for the dump and tests).
    virtual std::vector<AnalyticsEvent> queued() const { return queued_; }
    virtual std::vector<AnalyticsEvent> sent() const { return {}; }

private:
    bool allowed_ = false;
    std::vector<AnalyticsEvent> queued_;
};

// Whether the network can be reached; headless runs and tests report what they were told.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool reachable() const { return reachable_; }
    void set_reachable(bool r) { reachable_ = r; }

private:
    bool reachable_ = true;
};

}  // namespace eng
