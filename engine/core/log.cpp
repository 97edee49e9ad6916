#include "engine/core/log.h"

#include <cstdio>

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
}  // namespace

void log(LogLevel level, const std::string& message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    std::fprintf(stderr, "rubble: %s%s\n", prefix(level), message.c_str());
}

LogCapture::LogCapture(Sink s) : previous_(std::move(sink())) { sink() = std::move(s); }
LogCapture::~LogCapture() { sink() = std::move(previous_); }

}  // namespace eng
