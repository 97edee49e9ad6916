/*
 * Keeps events in a queue that outlives the run and posts them in batches, oldest first. Each
 * event goes to the queue file as one JSON line and into queue_; poll, called again and again,
 * starts one transfer at a time and settles it on a later call. Events leave the queue only after
 * a 2xx answer, so a batch whose answer was lost is sent again with the same ids. Nothing here
 * takes a lock, so event and poll belong on one thread.
 */
#include "engine/services/network_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/http_transfer.h"

namespace eng {

namespace {

using ordered = nlohmann::ordered_json;

// Two 32-bit draws make 64 bits, printed as 16 hex digits. As the prefix of each event id it keeps
// the numbers of different runs apart.
std::string random_run_id() {
    std::random_device device;
    const unsigned long long id = (static_cast<unsigned long long>(device()) << 32) ^ device();
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", id);
    return buf;
}

ordered event_json(const std::string& id, const AnalyticsEvent& e) {
    ordered params = ordered::object();
    // Params become an object, so a repeated key keeps its last value.
    for (const auto& [key, value] : e.params) params[key] = value;
    return {{"id", id}, {"name", e.name}, {"params", std::move(params)}};
}

// The event of one queue line, or false when the line is not one.
bool read_event_line(const std::string& line, std::string& id, AnalyticsEvent& e) {
    // With exceptions off, bad JSON gives a discarded value instead of a throw.
    ordered doc = ordered::parse(line, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto id_it = doc.find("id");
    const auto name_it = doc.find("name");
    const auto params_it = doc.find("params");
    if (id_it == doc.end() || !id_it->is_string() || name_it == doc.end() || !name_it->is_string() ||
        params_it == doc.end() || !params_it->is_object())
        return false;
    id = id_it->get<std::string>();
    e.name = name_it->get<std::string>();
    e.params.clear();
    for (const auto& [key, value] : params_it->items()) {
        // One value that is not a string rejects the whole line; e may then be half filled, so the
        // caller must drop it.
        if (!value.is_string()) return false;
        e.params.emplace_back(key, value.get<std::string>());
    }
    return true;
}

// Text as written to the queue file: bytes that are not UTF-8 become U+FFFD, never an error.
std::string line_text(const ordered& j) { return j.dump(-1, ' ', false, ordered::error_handler_t::replace); }

}  // namespace

NetworkAnalytics::NetworkAnalytics(AnalyticsSettings settings)
    : settings_(std::move(settings)), run_id_(random_run_id()) {
    read_queue();
}

// Destroying transfer_ cancels a batch in flight; events in the queue file stay there for a later
// run.
NetworkAnalytics::~NetworkAnalytics() = default;

void NetworkAnalytics::read_queue() {
    if (settings_.queue_file.empty()) return;
    std::ifstream in(settings_.queue_file, std::ios::binary);
    if (!in) return;  // no events left by earlier runs
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::set<std::string> ids;
    int bad = 0;
    bool torn = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A line cut short by a crash while it was written: it never was an event.
            torn = true;
            break;
        }
        Queued q;
        if (read_event_line(text.substr(start, end - start), q.id, q.event)) {
            // A repeated id is kept once, at its first place, and is not counted as bad.
            if (ids.insert(q.id).second) queue_.push_back(std::move(q));
        } else if (end > start) {
            // Blank lines do not get here; they are skipped without a warning.
            ++bad;
        }
        start = end + 1;
    }
    const std::string file = settings_.queue_file.string();
    if (torn) log_warning("analytics: " + file + ": dropped a last line that was cut short");
    if (bad > 0) {
        // Kept aside for a person to look at; the queue goes on with the good lines.
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        const std::filesystem::path aside = file + ".damaged-" + stamp;
        std::error_code ec;
        // Must come before rewrite_queue, which replaces the file and with it the bad lines.
        // skip_existing leaves a copy made in the same second alone.
        std::filesystem::copy_file(settings_.queue_file, aside, std::filesystem::copy_options::skip_existing, ec);
        log_warning("analytics: " + file + ": " + std::to_string(bad) +
                    " lines are not events and were left out; the file as it was is " + aside.string());
    }
    // Appending after a cut line would glue the next event to it.
    if (torn || bad > 0) rewrite_queue();
}

void NetworkAnalytics::append_line(const Queued& q) {
    // After one failed append the rest of the run adds no more lines.
    if (settings_.queue_file.empty() || file_failed_) return;
    const std::string line = line_text(event_json(q.id, q.event)) + '\n';
    // One write of a whole line to a file opened for appending: after a kill the line is there
    // whole or not at all (only a power cut mid-write can cut it, and reading drops that).
    const int fd = ::open(settings_.queue_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    ssize_t n = -1;
    if (fd >= 0) {
        do n = ::write(fd, line.data(), line.size());
        while (n < 0 && errno == EINTR);
        ::close(fd);
    }
    // n is still -1 if the open failed, so a failed open, a failed write and a short write all end
    // here.
    if (n != static_cast<ssize_t>(line.size())) {
        file_failed_ = true;
        log_warning("analytics: cannot add to " + settings_.queue_file.string() + ": " + std::strerror(errno) +
                    "; events are kept in memory only for this run");
        // A partial line must not stay in the file.
        rewrite_queue();
    }
}

void NetworkAnalytics::rewrite_queue() {
    if (settings_.queue_file.empty()) return;
    std::string text;
    for (const Queued& q : queue_) text += line_text(event_json(q.id, q.event)) + '\n';
    // On failure the old file stays, so events already sent may be read and sent again by the next
    // run.
    if (const std::string why = replace_file(settings_.queue_file, text); !why.empty())
        log_warning("analytics: " + why);
}

void NetworkAnalytics::event(const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& params) {
    // At the limit the new event is dropped, not the oldest. The warning is given once and can
    // come again only after a batch is accepted.
    if (queue_.size() >= settings_.max_queued) {
        if (!dropped_said_) log_warning("analytics: " + std::to_string(queue_.size()) + " events wait already; more are dropped");
        dropped_said_ = true;
        return;
    }
    Queued q{run_id_ + "-" + std::to_string(next_number_++), {name, params}};
    // Comes before the push_back, so the rewrite after a failed append writes the queue without
    // this event and clears its partial line.
    append_line(q);
    queue_.push_back(std::move(q));
}

// A batch in flight is still included, as it is removed only once accepted.
std::vector<AnalyticsEvent> NetworkAnalytics::queued() const {
    std::vector<AnalyticsEvent> out;
    out.reserve(queue_.size());
    for (const Queued& q : queue_) out.push_back(q.event);
    return out;
}

// Needs a transfer that is done. The batch is the first batch_count_ entries: event adds only at
// the back, so they have not moved since poll built the request.
void NetworkAnalytics::finish_batch() {
    const HttpResponse& r = transfer_->response();
    // Told whether the server answered, which is also true for an error status.
    if (settings_.on_send) settings_.on_send(r.reached);
    if (r.ok()) {
        for (std::size_t i = 0; i < batch_count_; ++i) sent_.push_back(queue_[i].event);
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(batch_count_));
        rewrite_queue();
        failures_ = 0;
        dropped_said_ = false;
    } else {
        ++failures_;
        // failures_ is at least 1 here, so the first wait is retry itself. With retry 5 and
        // max_retry 60 the waits run 5, 10, 20, 40, 60, 60.
        const double wait = std::min(settings_.max_retry, settings_.retry * std::pow(2.0, failures_ - 1));
        next_try_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
        log_warning("analytics: sending failed (" + (r.reached ? "HTTP status " + std::to_string(r.status) : r.error) +
                    "); next try in " + std::to_string(static_cast<int>(std::ceil(wait))) + " s");
    }
    batch_count_ = 0;
    // r refers into transfer_, so the reset has to come last.
    transfer_.reset();
}

// Returns without waiting for the network. After settling a batch it may start the next in the
// same call, unless a failure has just moved next_try_ ahead.
void NetworkAnalytics::poll() {
    if (transfer_) {
        if (!transfer_->done()) return;
        finish_batch();
    }
    // Without consent events stay queued; this stops new batches, not one already in flight.
    if (settings_.offline || settings_.url.empty() || !sending_allowed() || queue_.empty()) return;
    if (Clock::now() < next_try_) return;
    // A batch_size of 0 counts as 1, or empty batches would be sent without end. With 7 waiting
    // and a size of 5, 5 go now and 2 next time.
    batch_count_ = std::min(queue_.size(), std::max<std::size_t>(1, settings_.batch_size));
    ordered events = ordered::array();
    for (std::size_t i = 0; i < batch_count_; ++i) events.push_back(event_json(queue_[i].id, queue_[i].event));
    HttpRequest request;
    request.url = settings_.url;
    // line_text replaces bytes that are not UTF-8, where a plain dump would throw.
    request.body = line_text(ordered{{"events", std::move(events)}});
    request.connect_timeout = settings_.connect_timeout;
    request.total_timeout = settings_.total_timeout;
    request.max_bytes = 64 * 1024;
    // A refused address also comes back as a finished transfer with an error, and is retried after
    // the same growing waits.
    transfer_ = std::make_unique<HttpTransfer>(std::move(request));
}

}  // namespace eng
