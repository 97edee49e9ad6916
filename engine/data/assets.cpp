#include "engine/data/assets.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace eng {

namespace {
std::filesystem::path& assets_root() {
    static std::filesystem::path p = [] {
        if (const char* e = std::getenv("RUBBLE_ASSETS")) return std::filesystem::path(e);
        return std::filesystem::path(RUBBLE_ASSET_DIR);
    }();
    return p;
}
std::filesystem::path& gen_root() {
    static std::filesystem::path p = [] {
        if (const char* e = std::getenv("RUBBLE_GEN")) return std::filesystem::path(e);
        return std::filesystem::path(RUBBLE_GEN_DIR);
    }();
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
    if (p.is_absolute() || asset_path.empty()) throw std::runtime_error("not an asset path: \"" + asset_path + "\"");
    for (const auto& part : p)
        if (part == "..") throw std::runtime_error("asset path leaves the asset folder: \"" + asset_path + "\"");
    auto it = p.begin();
    if (it != p.end() && *it == "gen") return gen_root() / p.lexically_relative("gen");
    return assets_root() / p;
}

std::string read_text_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open: " + std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot read");
    return ss.str();
}

}  // namespace eng
