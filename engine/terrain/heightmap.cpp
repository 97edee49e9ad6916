/*
 * Turns a PNG or raw 16-bit file, or a bare grid size, into a square grid of float heights, and
 * converts such a grid from and to scene JSON. read_value picks between load_heightmap and
 * flat_heightmap; load_heightmap resolves the asset, consults the shared asset cache and otherwise
 * calls read_heightmap_file, which chooses the reader by extension. File heights are scaled to
 * 0..1. Failures travel as LoadError until read_value passes their text to its context.
 */
#include "engine/terrain/heightmap.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"

// Kept private to this file so another module's copy of stb_image cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {

// The time stamp the file had just before it was read, kept beside the map so a later load can
// tell whether the file has changed.
struct CachedHeightmap {
    std::filesystem::file_time_type stamp;
    HeightmapRef map;
};

[[noreturn]] void fail(const std::string& name, const std::string& why) {
    throw LoadError("heightmap " + eng::quoted(name) + ": " + why);
}

std::string lower_extension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A `samples` of 0 means the caller accepts whatever size the file has; the 2^k + 1 rule still
// applies then.
void check_grid(int width, int height, int samples, const std::string& name) {
    if (width != height)
        fail(name, "not square (" + std::to_string(width) + " x " + std::to_string(height) + " samples)");
    if (samples != 0 && width != samples)
        fail(name, "wrong size: " + std::to_string(width) + " x " + std::to_string(height) + " samples, the scene asks for " +
                       std::to_string(samples) + " x " + std::to_string(samples));
    if (!valid_terrain_samples(width))
        fail(name, "wrong size: " + std::to_string(width) + " samples a side, a terrain has 2^k + 1");
}

Heightmap read_png(const std::filesystem::path& file, int samples, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    // Asks for one channel, so colour images are reduced to grey. stb_image widens 8-bit files to
    // 16 bits, so a full 255 becomes 65535 and ends as 1.0.
    stbi_us* data = stbi_load_16(file.string().c_str(), &w, &h, &channels, 1);
    if (!data) fail(name, std::string("not a readable PNG: ") + stbi_failure_reason());
    // Frees the pixels on every way out, including the exception check_grid throws for a wrong
    // size.
    struct Free {
        stbi_us* p;
        ~Free() { stbi_image_free(p); }
    } guard{data};
    check_grid(w, h, samples, name);
    Heightmap m;
    m.samples = w;
    m.heights.resize(static_cast<size_t>(w) * static_cast<size_t>(w));
    for (size_t i = 0; i < m.heights.size(); ++i) m.heights[i] = static_cast<float>(data[i]) / 65535.f;
    return m;
}

Heightmap read_raw(const std::filesystem::path& file, int samples, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(name, "cannot be opened");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() % 2 != 0) fail(name, "wrong size: an odd number of bytes for 16-bit samples");
    const size_t count = bytes.size() / 2;
    int w = samples;
    if (w == 0) {
        // The file has no header, so the side comes from the sample count. 132098 bytes are 66049
        // samples, giving 257; 66050 samples also round to 257, but 257 x 257 does not match and
        // the file is refused.
        w = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
        if (static_cast<size_t>(w) * static_cast<size_t>(w) != count)
            fail(name, "not square: " + std::to_string(count) + " samples");
    } else if (static_cast<size_t>(w) * static_cast<size_t>(w) != count) {
        fail(name, "wrong size: " + std::to_string(count) + " samples, the scene asks for " + std::to_string(w) + " x " +
                       std::to_string(w));
    }
    // An empty file passes the square test with a side of 0 and is stopped here.
    check_grid(w, w, samples, name);
    Heightmap m;
    m.samples = w;
    m.heights.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Low byte first, whatever the machine's own byte order: bytes 0x34 0x12 give 0x1234, or
        // 4660, a height of about 0.071.
        const unsigned v = static_cast<unsigned>(bytes[2 * i]) | (static_cast<unsigned>(bytes[2 * i + 1]) << 8);
        m.heights[i] = static_cast<float>(v) / 65535.f;
    }
    return m;
}

}  // namespace

// A power of two shares no bits with the number below it: 257 gives 256 & 255 = 0, while 256 gives
// 255 & 254 = 254. The first test keeps out 2, whose n of 1 would pass, as well as zero and
// negative sizes.
bool valid_terrain_samples(int w) {
    if (w < 3) return false;
    const unsigned n = static_cast<unsigned>(w - 1);
    return (n & (n - 1)) == 0;
}

Heightmap read_heightmap_file(const std::filesystem::path& file, int samples, const std::string& name) {
    // Checked before the readers run, so read_raw can multiply a given size without meeting a
    // negative one.
    if (samples != 0 && !valid_terrain_samples(samples))
        fail(name, "samples " + std::to_string(samples) + " is not 2^k + 1");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) fail(name, "file not found (" + file.string() + ")");
    const std::string ext = lower_extension(file);
    Heightmap m;
    if (ext == ".png")
        m = read_png(file, samples, name);
    else if (ext == ".r16" || ext == ".raw")
        m = read_raw(file, samples, name);
    else
        fail(name, "unknown heightmap format " + eng::quoted(ext) + " (use .png or .r16)");
    // The asset name, not the resolved file path, is kept; write_value saves it, and an empty path
    // marks a flat map.
    m.path = name;
    return m;
}

HeightmapRef load_heightmap(const std::string& asset_path, int samples) {
    std::filesystem::path file;
    try {
        file = asset_file(asset_path);
    } catch (const std::runtime_error& e) {
        fail(asset_path, e.what());
    }
    // Keyed by file and grid size; a file rewritten since (its time stamp moved) is read anew.
    std::error_code ec;
    // Taken before the file is read: if the file is rewritten during the read, the older stamp
    // makes the next load read it again.
    const auto stamp = std::filesystem::last_write_time(file, ec);
    // The requested size is part of the key, so asking for 0 and for 257 makes two entries for one
    // file, and a cached map cannot bypass the size check of another request.
    const std::string key = file.string() + "#" + std::to_string(samples);
    // Without a time stamp or an asset cache the map is still loaded, just not shared through the
    // cache.
    AssetCache* cache = ec ? nullptr : engine_assets();
    if (auto known = cache ? cache->find<const CachedHeightmap>(key) : nullptr; known && known->stamp == stamp)
        return known->map;
    auto map = std::make_shared<const Heightmap>(read_heightmap_file(file, samples, asset_path));
    if (cache) cache->put(key, std::make_shared<CachedHeightmap>(CachedHeightmap{stamp, map}));
    return map;
}

// Does not check `samples`; read_value does so before calling.
HeightmapRef flat_heightmap(int samples, float level) {
    Heightmap m;
    m.samples = samples;
    m.heights.assign(static_cast<size_t>(samples) * static_cast<size_t>(samples), level);
    return std::make_shared<const Heightmap>(std::move(m));
}

// Null clears the map, a string is a path with the size left to the file, and an object may give
// either or both. {"samples": 257} alone makes a flat map.
void read_value(const nlohmann::json& j, HeightmapRef& v, LoadContext& ctx) {
    std::string path;
    int samples = 0;
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            PlaceScope s(ctx, it.key());
            if (it.key() == "path")
                read_value(it.value(), path, ctx);
            else if (it.key() == "samples")
                read_value(it.value(), samples, ctx);
            else
                ctx.fail("unknown heightmap key");
        }
    } else {
        ctx.fail("a heightmap is an asset path or {\"path\": ..., \"samples\": W}");
    }
    if (samples != 0 && !valid_terrain_samples(samples))
        ctx.fail("samples " + std::to_string(samples) + " is not 2^k + 1 (such as 257 or 513)");
    if (path.empty()) {
        if (samples == 0) ctx.fail("a heightmap needs a path or a number of samples");
        v = flat_heightmap(samples);
        return;
    }
    // Passes the loader's message to the context, so that a bad file is reported the same way as a
    // bad value.
    try {
        v = load_heightmap(path, samples);
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
}

// The size is written even if the scene gave only a path, so reading the result back demands that
// size: a file since replaced by a 513 grid is refused where 257 was saved.
nlohmann::json write_value(const HeightmapRef& v) {
    if (!v) return nullptr;
    if (v->path.empty()) return nlohmann::json{{"samples", v->samples}};
    return nlohmann::json{{"path", v->path}, {"samples", v->samples}};
}

}  // namespace eng
