#pragma once
// A log capture that lets a test expect a warning or an error.
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace test {

// Records warnings and errors logged while alive.
class LogRecorder {
public:
    LogRecorder();
    bool contains(const std::string& text) const;
    std::vector<std::string> lines;

private:
    eng::LogCapture capture_;
};

}  // namespace test
