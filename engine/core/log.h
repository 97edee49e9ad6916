#pragma once
// Engine log: one line per message on standard error; tests can capture it.
#include <cstddef>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// Writes one message line (to stderr unless a capture is installed). A warning or error with the
// same text as an earlier one is printed again only at its 10th, 100th, ... time, with the count;
// log_flush_repeats() prints the final counts.
void log(LogLevel level, const std::string& message);
inline void log_info(const std::string& m) { log(LogLevel::Info, m); }
inline void log_warning(const std::string& m) { log(LogLevel::Warning, m); }
inline void log_error(const std::string& m) { log(LogLevel::Error, m); }

// Prints "... (repeated N times)" for every message repeated since its last line, and forgets
// the counts. Done when an engine ends and when a capture starts or ends.
void log_flush_repeats();

// `value` in double quotes for a message, cut after `max_chars` bytes with the number left
// out, so a huge bad value cannot flood the log.
// Call it as eng::quoted: std::quoted would be found too for a std::string argument.
std::string quoted(const std::string& value, std::size_t max_chars = 200);

// Replaces the output while alive; the previous sink is restored on destruction.
class LogCapture {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    explicit LogCapture(Sink sink);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
private:
    Sink previous_;
};

}  // namespace eng
