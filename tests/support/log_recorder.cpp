/*
 * Collects log messages above or beside Info level as they arrive, and answers whether one
 * contains a given text.
 */
#include "tests/support/log_recorder.h"

namespace test {

LogRecorder::LogRecorder()
    : capture_([this](eng::LogLevel level, const std::string& m) {
          if (level != eng::LogLevel::Info) lines.push_back(m);
      }) {}

bool LogRecorder::contains(const std::string& text) const {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace test
