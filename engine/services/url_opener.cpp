/*
 * Decides whether an address may be opened and, if so, starts the system opener for it.
 * UrlOpener::open runs url_refusal with the stored scheme, logs a refusal or records the address,
 * then hands it to the virtual launch. SystemUrlOpener's launch spawns xdg-open and keeps the pid,
 * which reap collects at a later launch or at destruction.
 */
#include "engine/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

// POSIX leaves this declaration to the program; launch passes it on so xdg-open inherits the
// environment.
extern char** environ;

namespace eng {

namespace {
constexpr std::size_t kMaxUrlBytes = 2048;

// strchr also finds the terminating zero of its list, so without the last test a zero byte would
// count as a URL character.
bool is_url_char(unsigned char c) {
    if (std::isalnum(c)) return true;
    // Unreserved and reserved characters of a URL; '%' is checked with its digits.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != '\0';
}

// The address for a message, with bytes that would garble a terminal line written as \xNN.
std::string printable(const std::string& s) {
    std::string out;
    // Only the first 200 bytes are shown, with dots after the closing quote when more follow. A
    // newline comes out as \x0a.
    for (unsigned char c : s.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return "\"" + out + (s.size() > 200 ? "\"..." : "\"");
}
}  // namespace

std::string store_scheme_refusal(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])) || scheme.size() > 32)
        return "a scheme starts with a letter and has at most 32 characters";
    for (unsigned char c : scheme)
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "a scheme has letters, digits, '+', '-' and '.' only";
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compared in lower case, so "HTTPS" is refused as well. Were https accepted here, url_refusal
    // would treat web pages as store addresses and skip its host check.
    for (const char* reserved : {"file", "javascript", "data", "vbscript", "http", "https", "ftp", "smb", "ssh", "mailto"})
        if (lower == reserved) return "\"" + lower + "\" is not a store's scheme";
    return {};
}

std::string url_refusal(const std::string& url, const std::string& store_scheme) {
    if (url.size() > kMaxUrlBytes) return "longer than " + std::to_string(kMaxUrlBytes) + " bytes";
    const std::size_t colon = url.find(':');
    std::string scheme = url.substr(0, colon == std::string::npos ? 0 : colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string store = store_scheme;
    std::transform(store.begin(), store.end(), store.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The scheme is checked again because this function can be called without set_store_scheme.
    // Both sides are in lower case, so "AppStream:x" matches "appstream".
    const bool store_url = !store.empty() && scheme == store && store_scheme_refusal(store).empty();
    // With no colon the scheme is empty and differs from "https", so compare is not reached with
    // npos, which would throw.
    if (!store_url && (scheme != "https" || url.compare(colon, 3, "://") != 0)) {
        return store.empty() ? "only https:// addresses are opened"
                             : "only https:// and " + store + ": addresses are opened";
    }
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '%') {
            // Both digits must lie inside the string: "%4" at the end is refused, "%41" passes and
            // the loop then steps over its digits.
            if (i + 2 >= url.size() || !std::isxdigit(static_cast<unsigned char>(url[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(url[i + 2])))
                return "a '%' not followed by two hex digits";
            i += 2;
        } else if (c <= 0x20 || c == 0x7f) {
            return c == ' ' ? "it holds a space" : "it holds a control character";
        } else if (!is_url_char(c)) {
            return "it holds a character that no address has";
        }
    }
    if (store_url) return colon + 1 < url.size() ? std::string() : "nothing after the scheme";
    const std::size_t host = colon + 3;
    const std::size_t host_end = url.find_first_of("/?#", host);
    if (host_end == host || host >= url.size()) return "no host";
    return {};
}

void UrlOpener::set_store_scheme(const std::string& scheme) {
    // An empty scheme is accepted here and switches store addresses off, although
    // store_scheme_refusal gives a reason for it.
    if (const std::string why = store_scheme_refusal(scheme); !scheme.empty() && !why.empty()) {
        log_warning("open address: the store scheme " + printable(scheme) + " is not used: " + why);
        store_scheme_.clear();
        return;
    }
    store_scheme_ = scheme;
}

bool UrlOpener::open(const std::string& url) {
    if (const std::string why = url_refusal(url, store_scheme_); !why.empty()) {
        log_warning("open address: refused " + printable(url) + ": " + why);
        return false;
    }
    // Recorded before the launch, so an address whose opener could not start is listed too.
    opened_.push_back(url);
    return launch(url);
}

SystemUrlOpener::~SystemUrlOpener() { reap(); }

void SystemUrlOpener::reap() {
    // WNOHANG gives 0 while a child still runs, and only those pids stay. An exited child gives
    // its pid and an error gives -1; both are dropped.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SystemUrlOpener::launch(const std::string& url) {
    reap();
    std::string program = "xdg-open";
    std::string arg = url;
    // argv needs writable strings, hence the local copies, which outlive the spawn call.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno. Success means only
    // that the process started, not that a page opened.
    if (const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); rc != 0) {
        log_warning("open address: cannot start xdg-open (" + std::string(std::strerror(rc)) + ") for " + printable(url));
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace eng
