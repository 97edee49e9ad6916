/*
 * Checks addresses and runs one curl transfer on a thread owned by the object. The constructor
 * starts run, which drives a curl multi handle until the transfer ends or cancel_ is set, then
 * calls on_done, stores response_ and last of all sets done_. response_ has no lock, so it may be
 * read only after done() has returned true. The destructor sets cancel_, wakes the thread through
 * multi_ and joins it.
 */
#include "engine/services/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

namespace eng {

namespace {

// One flag for the process, so that many transfers set up curl's global state once.
std::once_flag curl_ready;

// The unsigned char matters: tolower is undefined for negative values other than EOF.
std::string ascii_lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Reads one part of a parsed address; empty when absent.
std::string url_part(CURLU* url, CURLUPart what) {
    char* part = nullptr;
    if (curl_url_get(url, what, &part, 0) != CURLUE_OK || part == nullptr) return {};
    std::string out = part;
    curl_free(part);
    return out;
}

// Passed to write_body through curl; too_long tells a refused length apart from other write
// errors.
struct BodySink {
    std::string* body;
    std::size_t max_bytes;
    bool too_long = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    // Tested before appending, so the body never grows past the limit: with max_bytes 10 and 8
    // bytes held, a piece of 2 is taken and one of 3 ends the transfer.
    if (sink->body->size() + n > sink->max_bytes) {
        sink->too_long = true;
        return 0;  // ends the transfer with a write error
    }
    sink->body->append(data, n);
    return n;
}

// At least 1 ms, because curl takes 0 to mean its default or no limit at all: 2.5 s gives 2500,
// 0.0004 s gives 1.
long timeout_ms(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

}  // namespace

std::string transfer_refusal(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f) return "the address holds a space, a control or a non-ASCII byte";
    // The unique_ptr frees the parsed address on every return below.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return "not an address";
    const std::string scheme = ascii_lower(url_part(parsed.get(), CURLUPART_SCHEME));
    const std::string host = ascii_lower(url_part(parsed.get(), CURLUPART_HOST));
    if (scheme != "https" && scheme != "http") return "only https addresses are asked";
    if (host.empty()) return "no host";
    // curl returns an IPv6 host with its brackets, hence "[::1]".
    if (scheme == "https" || host == "127.0.0.1" || host == "localhost" || host == "[::1]") return {};
    return "plain http is used only on this machine (127.0.0.1 or localhost)";
}

bool placeholder_address(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    // An address that cannot be parsed does not count as a placeholder.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    std::string host = ascii_lower(url_part(parsed.get(), CURLUPART_HOST));
    // A fully qualified name may end in a dot.
    if (!host.empty() && host.back() == '.') host.pop_back();
    for (const std::string_view tld : {std::string_view("example"), std::string_view("invalid")}) {
        if (host == tld) return true;
        // The dot keeps whole labels apart: "api.example" matches, "myexample" and "example.com"
        // do not.
        if (host.size() > tld.size() && host.ends_with(tld) && host[host.size() - tld.size() - 1] == '.') return true;
    }
    return false;
}

HttpTransfer::HttpTransfer(HttpRequest request, std::function<void(const HttpResponse&)> on_done) {
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The lambda owns the request and the callback, so both outlive the constructor's arguments
    // for as long as run needs them.
    thread_ = std::thread([this, request = std::move(request), on_done = std::move(on_done)] { run(request, on_done); });
}

// Must not be reached from on_done, which runs on thread_: the thread would join itself.
HttpTransfer::~HttpTransfer() {
    // Set before the wake-up, so the woken loop sees it. If multi_ is still null because the loop
    // has not begun, its first test of cancel_ ends it.
    cancel_.store(true);
    {
        std::lock_guard lock(wake_mutex_);
        if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    thread_.join();
}

void HttpTransfer::run(const HttpRequest& request, const std::function<void(const HttpResponse&)>& on_done) {
    HttpResponse response;
    if (std::string why = transfer_refusal(request.url); !why.empty()) {
        response.error = why;
    } else {
        CURL* easy = curl_easy_init();
        CURLM* multi = curl_multi_init();
        // curl keeps pointers to sink and error_text, so both must outlive the easy handle.
        BodySink sink{&response.body, request.max_bytes};
        char error_text[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for timeouts, which is unsafe with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms(request.connect_timeout));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms(request.total_timeout));
        // Refuses early when the server announces its length; write_body catches answers that do
        // not.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "rubble");
        // A cancelled transfer leaves a name lookup in progress behind instead of waiting for it.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_slist* headers = nullptr;
        // connect_only wins over a body: no request is sent even if one is set.
        if (request.connect_only) {
            curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
        } else if (!request.body.empty()) {
            headers = curl_slist_append(headers, ("Content-Type: " + request.content_type).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            // curl does not copy these bytes; request must stay alive until the handle is cleaned
            // up.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        curl_multi_add_handle(multi, easy);
        {
            std::lock_guard lock(wake_mutex_);
            multi_ = multi;
        }
        CURLcode result = CURLE_OK;
        bool finished = false;
        while (!cancel_.load()) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    result = msg->data.result;
                    finished = true;
                }
            }
            if (finished || running == 0) break;
            // Sleeps up to a second, but socket activity or curl_multi_wakeup ends the wait early.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        {
            // Cleared under the lock before the cleanup below, so the destructor cannot wake a
            // freed handle.
            std::lock_guard lock(wake_mutex_);
            multi_ = nullptr;
        }
        // A transfer that finished keeps its result even if the cancel came just after. The length
        // test precedes the general one because write_body's refusal also shows up as a curl
        // error.
        if (cancel_.load() && !finished) {
            response.error = "cancelled";
        } else if (!finished) {
            response.error = "the transfer failed";
        } else if (sink.too_long || result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the answer is longer than " + std::to_string(request.max_bytes) + " bytes";
        } else if (result != CURLE_OK) {
            response.error = error_text[0] != '\0' ? error_text : curl_easy_strerror(result);
        } else {
            // Redirects are not followed, so a 302 counts as reached with ok() false. A
            // connect-only check leaves status at 0; judge it by reached.
            response.reached = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        }
        // Drops the part of a body received before a failure.
        if (!response.reached) response.body.clear();
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    // Called before response is moved from. The release store comes last and pairs with the
    // acquire in done(), making response_ visible to the reader.
    if (on_done && !cancel_.load()) on_done(response);
    response_ = std::move(response);
    done_.store(true, std::memory_order_release);
}

}  // namespace eng
