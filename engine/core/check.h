#pragma once
// An assertion for programmer errors that stays in release builds.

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
