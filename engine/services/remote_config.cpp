/*
 * Keeps a map of typed values that the getters read, and replaces it from a file, a cached copy or
 * a server's answer. Loading fills both the values in use and a separate loaded set, which serves
 * as the answer when no address is configured. With an address, the transfer's callback parses the
 * answer, writes the cache and queues a result under a mutex. poll takes the queued results, swaps
 * in new values, records the outcome and then calls the listeners. Settings have to be in place
 * before a fetch starts, because the callback reads them too.
 */
#include "engine/services/remote_config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/http_transfer.h"

namespace eng {

RemoteConfig::RemoteConfig() = default;
// Defined here, where HttpTransfer is a complete type, as the unique_ptr to it needs for deletion.
RemoteConfig::~RemoteConfig() = default;

void RemoteConfig::configure(RemoteConfigSettings settings) { settings_ = std::move(settings); }

// Static and free of member access, so the main thread and a transfer callback can both use it. An
// empty object gives an empty map, which counts as a good answer and replaces the old values; only
// text that is not a JSON object gives nullopt.
std::optional<RemoteConfig::Values> RemoteConfig::parse(const std::string& text, const std::string& origin,
                                                        std::ostream& messages) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        messages << "remote config: " << origin << " is not valid JSON: " << e.what() << '\n';
        return std::nullopt;
    }
    if (!doc.is_object()) {
        messages << "remote config: " << origin << " must hold one JSON object of key -> value, not "
                 << doc.type_name() << '\n';
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_boolean()) values[key] = value.get<bool>();
        else if (value.is_number()) values[key] = value.get<double>();
        else if (value.is_string()) values[key] = value.get<std::string>();
        else
            messages << "remote config: " << origin << ": " << eng::quoted(key) << " is " << value.type_name()
                     << ", not a number, string or bool; skipped\n";
    }
    return values;
}

// Clears both sets and the source before opening the file, so a failed load leaves no values and
// the getters fall back to their defaults. load_cache differs: it changes members only after a
// successful parse.
bool RemoteConfig::load_file(const std::filesystem::path& file, std::ostream& messages) {
    loaded_.clear();
    values_.clear();
    source_ = loaded_source_ = "none";
    std::ostringstream origin;
    origin << file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        messages << "remote config: cannot read " << origin.str() << ": " << std::strerror(errno) << '\n';
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<Values> values = parse(text, origin.str(), messages);
    if (!values) return false;
    loaded_ = std::move(*values);
    // The values count from load on, so Get* works before the first poll.
    values_ = loaded_;
    source_ = loaded_source_ = "file";
    return true;
}

bool RemoteConfig::load_cache(std::ostream& messages) {
    if (settings_.cache_file.empty()) return false;
    std::error_code ec;
    // The error_code overload reports a file system error as "not there" instead of throwing.
    if (!std::filesystem::exists(settings_.cache_file, ec)) return false;
    std::ifstream in(settings_.cache_file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<Values> values = parse(text, "the last copy " + settings_.cache_file.string(), messages);
    if (!values) return false;
    // Kept apart from values_, which a later server answer overwrites.
    loaded_ = std::move(*values);
    values_ = loaded_;
    source_ = loaded_source_ = "cache";
    return true;
}

float RemoteConfig::GetFloat(const std::string& key, float local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const double* number = std::get_if<double>(&it->second);
    // Checked before the cast because converting a double outside float's range is undefined: a
    // stored 1e39 gives the local default.
    if (number == nullptr || !std::isfinite(*number) ||
        std::fabs(*number) > std::numeric_limits<float>::max())
        return local_default;
    return static_cast<float>(*number);
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : local_default;
}

bool RemoteConfig::GetBool(const std::string& key, bool local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const bool* flag = std::get_if<bool>(&it->second);
    return flag != nullptr ? *flag : local_default;
}

int RemoteConfig::on_update_completed(std::function<void()> listener) {
    // Wrapped into the other signature, so both kinds share one list and one sequence of ids.
    return on_update_completed([listener = std::move(listener)](const RemoteConfigUpdate&) { listener(); });
}

int RemoteConfig::on_update_completed(std::function<void(const RemoteConfigUpdate&)> listener) {
    listeners_.emplace_back(next_id_, std::move(listener));
    // Ids count up from 1 and are not handed out again after removal, so an old id cannot remove a
    // newer listener.
    return next_id_++;
}

void RemoteConfig::remove_listener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RemoteConfig::start_fetch() {
    if (fetching_) return;
    // Stays set until poll takes the result, not merely until the transfer ends, so a start in
    // between is ignored.
    fetching_ = true;
    if (settings_.url.empty()) {
        // No server: what was loaded is the answer.
        std::lock_guard lock(finished_mutex_);
        // The default update means status 0, no error and not from a server; poll then reports the
        // loaded source. loaded_ is copied, so later fetches can give it again.
        finished_.push_back({loaded_, {}, {}});
        return;
    }
    HttpRequest request;
    request.url = settings_.url;
    request.connect_timeout = settings_.connect_timeout;
    request.total_timeout = settings_.total_timeout;
    request.max_bytes = settings_.max_bytes;
    transfer_ = std::make_unique<HttpTransfer>(std::move(request), [this](const HttpResponse& r) {
        finish_fetch(r.status, r.reached, r.body, r.error);
    });
}

// Each outcome queues exactly one result, which is what lets poll clear fetching_. Values are set
// only for a 2xx status with a parsable body; a 404, for example, queues http_code 404, the error
// "HTTP status 404" and no values.
void RemoteConfig::finish_fetch(long status, bool reached, const std::string& body, const std::string& error) {
    Finished result;
    result.update.http_code = status;
    std::ostringstream messages;
    if (!reached) {
        result.update.error = error;
        messages << "remote config: no answer from " << settings_.url << ": " << error << '\n';
    } else if (status < 200 || status >= 300) {
        result.update.error = "HTTP status " + std::to_string(status);
        messages << "remote config: " << settings_.url << " answered with HTTP status " << status << '\n';
    } else if (std::optional<Values> values = parse(body, "the answer of " + settings_.url, messages)) {
        result.values = std::move(values);
        result.update.from_server = true;
        if (!settings_.cache_file.empty()) {
            // The copy written is the answer itself, checked; the next run starts from it.
            if (const std::string why = replace_file(settings_.cache_file, body); !why.empty())
                messages << "remote config: the last copy is not kept: " << why << '\n';
        }
    } else {
        result.update.error = "the answer is not a JSON object of values";
    }
    result.message = messages.str();
    // Locked only for the push, so poll never waits for the parsing or the cache write.
    std::lock_guard lock(finished_mutex_);
    finished_.push_back(std::move(result));
}

void RemoteConfig::poll() {
    std::vector<Finished> finished;
    {
        std::lock_guard lock(finished_mutex_);
        // Swapping empties the queue and frees the mutex before any listener runs. A listener that
        // calls start_fetch without an address locks the same mutex, which would otherwise be
        // locked twice by one thread.
        finished.swap(finished_);
    }
    // Cleared before the listeners run, so one of them can start the next fetch; its result waits
    // for a later poll.
    if (!finished.empty()) fetching_ = false;
    // Dropped only once its thread is through, so this never waits for it.
    if (transfer_ && transfer_->done()) transfer_.reset();
    for (Finished& result : finished) {
        if (!result.message.empty()) {
            std::string text = result.message;
            if (text.back() == '\n') text.pop_back();
            log_warning(text);
        }
        if (result.values) {
            // Compared before the move below, which replaces the old values. Without new values,
            // changed stays false.
            result.update.changed = *result.values != values_;
            values_ = std::move(*result.values);
            source_ = result.update.from_server ? "server" : loaded_source_;
        }
        // Set before the calls, so a listener already sees completed() as true and this result in
        // last_update().
        completed_ = true;
        last_update_ = result.update;
        // Listeners may subscribe or unsubscribe while being called: walk a copy of the ids
        // and skip any removed on the way; ones added now wait for the next update.
        std::vector<int> ids;
        for (const auto& entry : listeners_) ids.push_back(entry.first);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const auto& entry) { return entry.first == id; });
            if (it == listeners_.end()) continue;
            // Copy: the listener may remove itself, destroying the stored function mid-call.
            std::function<void(const RemoteConfigUpdate&)> call = it->second;
            call(result.update);
        }
    }
}

}  // namespace eng
