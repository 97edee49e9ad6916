#include "engine/render/texture_file.h"

#include <map>
#include <mutex>

#include <stb/stb_image.h>

#include "engine/data/assets.h"
#include "engine/data/value_io.h"

namespace eng {

TextureFileInfo check_texture_file(const std::string& asset_path) {
    static std::mutex lock;
    static std::map<std::string, TextureFileInfo> known;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(asset_path); it != known.end()) return it->second;
    std::string file;
    try {
        file = asset_file(asset_path).string();
    } catch (const std::runtime_error& e) {
        throw LoadError(std::string("texture ") + e.what());
    }
    TextureFileInfo info;
    if (!stbi_info(file.c_str(), &info.width, &info.height, &info.channels)) {
        const char* why = stbi_failure_reason();
        throw LoadError("texture " + file + ": cannot read: " + (why ? why : "not an image"));
    }
    if (info.width <= 0 || info.height <= 0) throw LoadError("texture " + file + ": empty image");
    return known[asset_path] = info;
}

}  // namespace eng
