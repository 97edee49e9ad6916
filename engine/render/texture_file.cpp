/*
 * Checks an image by reading only its header and remembers the size under the asset path.
 */
#include "engine/render/texture_file.h"

#include <stb/stb_image.h>

#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"

namespace eng {

TextureFileInfo check_texture_file(const std::string& asset_path) {
    AssetCache* cache = engine_assets();
    // Without an engine cache the header is read again on each call.
    if (auto known = cache ? cache->find<const TextureFileInfo>(asset_path) : nullptr) return *known;
    std::string file;
    try {
        file = asset_file(asset_path).string();
    } catch (const std::runtime_error& e) {
        throw LoadError(std::string("texture ") + e.what());
    }
    TextureFileInfo info;
    if (!stbi_info(file.c_str(), &info.width, &info.height, &info.channels)) {
        // stb_image may give no reason, and building a string from null is undefined.
        const char* why = stbi_failure_reason();
        throw LoadError("texture " + file + ": cannot read: " + (why ? why : "not an image"));
    }
    if (info.width <= 0 || info.height <= 0) throw LoadError("texture " + file + ": empty image");
    // Only good results are stored, so a failed path is tried again next time.
    if (cache) cache->put(asset_path, std::make_shared<TextureFileInfo>(info));
    return info;
}

}  // namespace eng
