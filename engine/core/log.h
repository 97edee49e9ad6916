#pragma once
// Engine log: one line per message on standard error; tests can capture it.
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// Writes one message line (to stderr unless a capture is installed).
void log(LogLevel level, const std::string& message);
inline void log_info(const std::string& m) { log(LogLevel::Info, m); }
inline void log_warning(const std::string& m) { log(LogLevel::Warning, m); }
inline void log_error(const std::string& m) { log(LogLevel::Error, m); }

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
