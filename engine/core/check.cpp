#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void assertion_failed(const char* condition, const char* message, const char* file, int line) {
    // Straight to stderr: a log capture installed by a test must not swallow the reason.
    std::fprintf(stderr, "rubble: assertion failed: %s (%s:%d): %s\n", condition, file, line, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
