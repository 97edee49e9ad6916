#pragma once
// Checks that stay in release builds: an assertion for programmer errors, and log-and-return
// guards for bad values that come from files, the UI or players.
#include "engine/core/log.h"

// RUBBLE_ASSERTS (a CMake option, on unless turned off) decides, not NDEBUG: CI tests the
// RelWithDebInfo build, and that is where a broken invariant has to stop the run.
#ifndef RUBBLE_ASSERTS
#define RUBBLE_ASSERTS 1
#endif

namespace eng {
// Prints the failed condition, where it is and why it must hold to stderr, then aborts.
[[noreturn]] void assertion_failed(const char* condition, const char* message, const char* file, int line);
}  // namespace eng

#if RUBBLE_ASSERTS
// Aborts with `message` (a string literal) when `cond` is false.
#define RUBBLE_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::eng::assertion_failed(#cond, message, __FILE__, __LINE__))
#else
// Off: the condition is still compiled (so it cannot rot) but never evaluated.
#define RUBBLE_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif

// In a function returning void: when `cond` holds, logs `message` (a std::string expression,
// built only then) as a warning or an error and returns, so the old state stays.
#define RUBBLE_WARN_RETURN_IF(cond, message) RUBBLE_LOG_RETURN_IF_(::eng::LogLevel::Warning, cond, message)
#define RUBBLE_ERROR_RETURN_IF(cond, message) RUBBLE_LOG_RETURN_IF_(::eng::LogLevel::Error, cond, message)

#define RUBBLE_LOG_RETURN_IF_(level, cond, message) \
    do {                                            \
        if (cond) {                                 \
            ::eng::log(level, message);             \
            return;                                 \
        }                                           \
    } while (false)
