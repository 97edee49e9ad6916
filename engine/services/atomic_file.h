#pragma once
// Replacing a small file whole: readers and a crash see the old contents or the new, never half.
#include <filesystem>
#include <string>

namespace eng {

// Writes `bytes` to "<file>.tmp", flushes it to disk and renames it over `file`. On failure the
// old file is left as it was, the temp file removed, and the reason returned; empty on success.
std::string replace_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace eng
