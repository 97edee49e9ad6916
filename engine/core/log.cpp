#include "engine/core/log.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

namespace eng {
namespace {
LogCapture::Sink& sink() {
    static LogCapture::Sink s;
    return s;
}
const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

struct RepeatCount {
    std::uint64_t seen = 0;
    std::uint64_t printed = 0;  // `seen` when the last line was written
};
// Counts per level and text; a bounded number of distinct texts is kept, so a flood of ever
// different messages cannot grow it without end.
using RepeatKey = std::pair<LogLevel, std::string>;
std::map<RepeatKey, RepeatCount>& repeats() {
    static std::map<RepeatKey, RepeatCount> r;
    return r;
}
constexpr std::size_t kMaxRepeatEntries = 256;

bool power_of_ten(std::uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

void write(LogLevel level, const std::string& message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    std::fprintf(stderr, "rubble: %s%s\n", prefix(level), message.c_str());
}

std::string with_count(const std::string& message, std::uint64_t n) {
    return message + " (repeated " + std::to_string(n) + " times)";
}
}  // namespace

void log(LogLevel level, const std::string& message) {
    if (level == LogLevel::Info) {
        write(level, message);
        return;
    }
    auto& counts = repeats();
    if (counts.size() >= kMaxRepeatEntries && !counts.count({level, message})) log_flush_repeats();
    RepeatCount& c = counts[{level, message}];
    ++c.seen;
    if (c.seen == 1) {
        c.printed = 1;
        write(level, message);
    } else if (power_of_ten(c.seen)) {
        c.printed = c.seen;
        write(level, with_count(message, c.seen));
    }
}

void log_flush_repeats() {
    // Taken out first: the sink may log.
    std::map<RepeatKey, RepeatCount> counts;
    counts.swap(repeats());
    for (const auto& [key, c] : counts)
        if (c.seen > c.printed) write(key.first, with_count(key.second, c.seen));
}

std::string quoted(const std::string& value, std::size_t max_chars) {
    if (value.size() <= max_chars) return "\"" + value + "\"";
    // Cut at a character boundary: never inside a UTF-8 sequence.
    std::size_t cut = max_chars;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + value.substr(0, cut) + "\"... (" + std::to_string(value.size() - cut) + " more bytes)";
}

LogCapture::LogCapture(Sink s) : previous_(std::move(sink())) {
    log_flush_repeats();
    sink() = std::move(s);
}
LogCapture::~LogCapture() {
    log_flush_repeats();
    sink() = std::move(previous_);
}

}  // namespace eng
