#pragma once
// One HTTP(S) request on a thread of its own, so no frame ever waits for the network.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

struct HttpRequest {
    std::string url;
    std::string body;            // sent as a POST when not empty, else a GET
    std::string content_type = "application/json";
    double connect_timeout = 3;  // seconds to reach the server
    double total_timeout = 5;    // seconds for the whole exchange
    std::size_t max_bytes = 256 * 1024;  // a longer answer is an error, not a truncated body
    bool connect_only = false;   // only open a connection (a reachability check)
};

struct HttpResponse {
    bool reached = false;  // a connection was made and an answer (of any status) read whole
    long status = 0;       // the HTTP status, 0 without one
    std::string body;
    std::string error;     // why the exchange failed, empty when it did not
    bool ok() const { return reached && status >= 200 && status < 300; }
};

// Why the network may not be asked for `url`, empty when it may: https to any host, plain
// http only to this machine (127.0.0.1, localhost, [::1]) for tests and local servers.
std::string transfer_refusal(const std::string& url);

// Whether `url`'s host lies in a domain reserved never to resolve ("example", "invalid"): a
// placeholder address such as a build ships before its servers exist.
bool placeholder_address(const std::string& url);

// Runs `request` on its own thread at once. `on_done` (optional) runs on that thread with the
// answer before done() turns true; the answer is then also kept for take(). Destroying the
// transfer cancels it and returns within a few milliseconds, even during a slow answer.
class HttpTransfer {
public:
    explicit HttpTransfer(HttpRequest request, std::function<void(const HttpResponse&)> on_done = {});
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // The answer once done() is true.
    const HttpResponse& response() const { return response_; }

private:
    void run(const HttpRequest& request, const std::function<void(const HttpResponse&)>& on_done);

    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::mutex wake_mutex_;  // guards multi_ for a wake-up from the destructor
    void* multi_ = nullptr;  // the transfer's curl multi handle while it runs
    HttpResponse response_;
    std::thread thread_;     // last: started once everything above exists
};

}  // namespace eng
