#pragma once
// Remote configuration: values by key with a local default, and an "update completed"
// notification delivered on the main thread.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Holds the configuration values; everything but the transfer runs on the main thread.
// A fetch (today: the values from load_file; later a background download) ends by handing
// its result to a mutex-protected queue; poll() applies it and calls the listeners, so a
// listener never runs inside start_fetch or on another thread.
class RemoteConfig {
public:
    // Replaces the values by those of a JSON object of key -> number, string or bool.
    // A missing or malformed file: one line naming it and the reason, no values, false.
    // Members of another JSON type are skipped with a line each.
    bool load_file(const std::filesystem::path& file, std::ostream& messages);

    // The number under `key`, or `local_default` if absent, not a number or beyond float range.
    float GetFloat(const std::string& key, float local_default) const;
    // The string under `key`, or `local_default` if absent or not a string.
    std::string GetString(const std::string& key, const std::string& local_default) const;
    // The bool under `key`, or `local_default` if absent or not a bool.
    bool GetBool(const std::string& key, bool local_default) const;

    // Subscribes to "update completed"; the returned id stays valid until remove_listener.
    int on_update_completed(std::function<void()> listener);
    // Unsubscribes; unknown ids are ignored. Safe from inside a listener.
    void remove_listener(int id);

    // Starts a fetch; its completion is delivered by a later poll(), even with no values.
    void start_fetch();
    // Main thread, once per frame: applies finished fetches and notifies the listeners.
    void poll();
    // True once poll() has delivered a completed update: a listener that subscribes later
    // checks this to act at once instead of waiting for a notification that has passed.
    bool completed() const { return completed_; }

private:
    using Value = std::variant<double, std::string, bool>;
    using Values = std::map<std::string, Value, std::less<>>;

    Values values_;                // what Get* reads; main thread only
    Values loaded_;                // from load_file, the result of the local "fetch"
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_id_ = 1;
    bool completed_ = false;

    std::mutex finished_mutex_;    // guards finished_, which a transfer thread may fill
    std::vector<Values> finished_; // fetch results waiting for poll()
};

}  // namespace eng
