#pragma once
// Running a generator the way the build does, and reading back what it wrote.
#include <filesystem>
#include <string>

namespace tools_test {

// Runs `exe --out out` quietly; its exit status, or -1 when it did not exit normally.
int run_generator(const std::string& exe, const std::filesystem::path& out);

// The whole file's bytes ("" when it cannot be read).
std::string read_bytes(const std::filesystem::path& file);

}  // namespace tools_test
