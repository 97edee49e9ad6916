#include "engine/data/assets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace {
// An installed game keeps its data beside its executable (<prefix>/bin/rubble and
// <prefix>/share/rubble/...), so the folder it was installed to is found at run time. Empty
// when this program is not an installed game, e.g. run from the build tree.
std::filesystem::path installed_data_root() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path root = (exe.parent_path() / RUBBLE_INSTALLED_DATA_DIR).lexically_normal();
    if (!std::filesystem::is_regular_file(root / "assets" / "build.json", ec)) return {};
    return root;
}

// The environment overrides, then the installed data, then the build tree's folders.
std::filesystem::path default_dir(const char* variable, const char* installed, const char* build_tree) {
    if (const char* e = std::getenv(variable)) return std::filesystem::path(e);
    static const std::filesystem::path root = installed_data_root();
    if (!root.empty()) return root / installed;
    return std::filesystem::path(build_tree);
}

std::filesystem::path& assets_root() {
    static std::filesystem::path p = default_dir("RUBBLE_ASSETS", "assets", RUBBLE_ASSET_DIR);
    return p;
}
std::filesystem::path& gen_root() {
    static std::filesystem::path p = default_dir("RUBBLE_GEN", "gen", RUBBLE_GEN_DIR);
    return p;
}
}  // namespace

void set_asset_dirs(const std::filesystem::path& assets, const std::filesystem::path& generated) {
    assets_root() = assets;
    gen_root() = generated;
}

const std::filesystem::path& asset_dir() { return assets_root(); }
const std::filesystem::path& generated_dir() { return gen_root(); }

std::filesystem::path asset_file(const std::string& asset_path) {
    const std::filesystem::path p(asset_path);
    if (p.is_absolute() || asset_path.empty()) throw std::runtime_error("not an asset path: " + eng::quoted(asset_path));
    for (const auto& part : p)
        if (part == "..") throw std::runtime_error("asset path leaves the asset folder: " + eng::quoted(asset_path));
    auto it = p.begin();
    if (it != p.end() && *it == "gen") return gen_root() / p.lexically_relative("gen");
    return assets_root() / p;
}

std::string read_text_file(const std::filesystem::path& file, size_t max_bytes) {
    // A folder opens as a stream and reads as empty text.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw std::runtime_error(file.string() + ": is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open: " + std::strerror(errno));
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > max_bytes)
            throw std::runtime_error(file.string() + ": larger than " + std::to_string(max_bytes >> 20) +
                                     " MB, not read");
    }
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot read");
    return text;
}

}  // namespace eng
