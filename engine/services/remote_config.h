#pragma once
// Remote configuration: values by key with a local default, and an "update completed"
// notification delivered on the main thread.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class HttpTransfer;

// Where the values come from: a server address and the last good copy of its answer.
struct RemoteConfigSettings {
    std::string url;                    // empty: no fetch, the loaded file or cache is the answer
    std::filesystem::path cache_file;   // empty: nothing kept between runs
    double connect_timeout = 3;         // seconds
    double total_timeout = 5;           // seconds
    std::size_t max_bytes = 256 * 1024;
};

// What one fetch ended with, handed to the listeners.
struct RemoteConfigUpdate {
    bool from_server = false;  // the server answered with a valid set of values, now in use
    bool changed = false;      // the values differ from those before
    long http_code = 0;        // the server's status, 0 when none was reached
    std::string error;         // why the server's answer was not used, empty when it was
};

// Holds the configuration values; everything but the transfer runs on the main thread.
// A fetch downloads on its own thread (or, with no address, takes the loaded values), checks
// the answer there and keeps a good one in the cache file; it ends by handing its result to a
// mutex-protected queue; poll() applies it and calls the listeners, so a listener never runs
// inside start_fetch or on another thread. A broken or failed answer keeps the values in use.
class RemoteConfig {
public:
    RemoteConfig();
    ~RemoteConfig();  // cancels a running fetch without waiting for the server
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Before the first fetch.
    void configure(RemoteConfigSettings settings);
    // Takes the values of the cache file, if there is a readable one (a bad one gets a line on
    // `messages` and is left for the next good answer to replace). True when values were read.
    bool load_cache(std::ostream& messages);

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
    // The same with the fetch's result.
    int on_update_completed(std::function<void(const RemoteConfigUpdate&)> listener);
    // Unsubscribes; unknown ids are ignored. Safe from inside a listener.
    void remove_listener(int id);

    // Starts a fetch; its completion is delivered by a later poll(), even with no values.
    // While one runs, another start is ignored: each fetch is notified once.
    void start_fetch();
    // Main thread, once per frame: applies finished fetches and notifies the listeners.
    void poll();
    // True once poll() has delivered a completed update: a listener that subscribes later
    // checks this to act at once instead of waiting for a notification that has passed.
    bool completed() const { return completed_; }
    // The last delivered result, if any.
    const std::optional<RemoteConfigUpdate>& last_update() const { return last_update_; }
    // Where the values in use came from: "server", "cache", "file" or "none".
    const std::string& source() const { return source_; }

private:
    using Value = std::variant<double, std::string, bool>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct Finished {
        std::optional<Values> values;  // absent: keep those in use
        RemoteConfigUpdate update;
        std::string message;           // for the log, written on the main thread
    };

    // The values of a JSON object of key -> number, string or bool; none when `text` is not
    // one. Members of other types are skipped with a line on `messages` naming `origin`.
    static std::optional<Values> parse(const std::string& text, const std::string& origin,
                                       std::ostream& messages);
    // Transfer thread: checks the answer, keeps a good one, queues the result.
    void finish_fetch(long status, bool reached, const std::string& body, const std::string& error);

    RemoteConfigSettings settings_;
    Values values_;                // what Get* reads; main thread only
    Values loaded_;                // from load_file or the cache, the answer without a server
    std::string source_ = "none";
    std::string loaded_source_ = "none";
    std::vector<std::pair<int, std::function<void(const RemoteConfigUpdate&)>>> listeners_;
    int next_id_ = 1;
    bool completed_ = false;
    bool fetching_ = false;
    std::optional<RemoteConfigUpdate> last_update_;

    std::mutex finished_mutex_;      // guards finished_, which a transfer thread may fill
    std::vector<Finished> finished_; // fetch results waiting for poll()
    std::unique_ptr<HttpTransfer> transfer_;  // last: cancelled before the rest goes
};

}  // namespace eng
