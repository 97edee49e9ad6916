#pragma once
// Where asset paths point: shipped data in assets/, generated data in gen/. By default those of
// an installed game (<prefix>/share/rubble beside <prefix>/bin), else the build tree's; the
// environment variables RUBBLE_ASSETS and RUBBLE_GEN override either.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// Largest text file read whole: far above any shipped scene, below what would exhaust memory.
constexpr size_t kMaxTextFileBytes = size_t(256) << 20;

// Folder of shipped assets and of generated ones ("gen/..." paths).
void set_asset_dirs(const std::filesystem::path& assets, const std::filesystem::path& generated);
const std::filesystem::path& asset_dir();
const std::filesystem::path& generated_dir();
// File of an asset path such as "scenes/level1.json" or "gen/textures/brick.png".
// Throws std::runtime_error for absolute paths or paths that climb out with "..".
std::filesystem::path asset_file(const std::string& asset_path);
// Whole file as text; throws std::runtime_error naming the file and the reason.
// Files past `max_bytes` (a device such as /dev/zero reads for ever) are refused the same way.
std::string read_text_file(const std::filesystem::path& file, size_t max_bytes = kMaxTextFileBytes);

}  // namespace eng
