#include "engine/render/gl/texture_store.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"
#include "engine/render/texture_file.h"

namespace eng::gl {

namespace {

constexpr int kDefaultGroupSize = 512;

// Rounds the longer side up to a power of two from 64 to 2048: 300x200 gives 512, and 4096x4096
// stops at 2048.
int group_size_for(int w, int h) {
    int s = 64;
    while (s < std::max(w, h) && s < 2048) s *= 2;
    return s;
}

// The stand-in layer: white for colour, straight up for normal maps.
std::shared_ptr<TexturePixels> plain_layer(int size, bool normal) {
    auto p = std::make_shared<TexturePixels>();
    MipLevel top;
    top.width = top.height = size;
    top.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (size_t i = 0; i < top.rgba.size(); i += 4) {
        top.rgba[i] = normal ? 128 : 255;
        top.rgba[i + 1] = normal ? 128 : 255;
        top.rgba[i + 2] = 255;
        top.rgba[i + 3] = 255;
    }
    p->levels.push_back(std::move(top));
    build_mips(*p, normal ? TextureKind::NormalMap : TextureKind::Color);
    return p;
}

void set_filtering(GLenum target, float anisotropy, int base_level) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Sampling starts at this mip, which is how a texture limit takes effect without uploading
    // anything again.
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, base_level);
    if (anisotropy > 1) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

}  // namespace

// Needs a current GL context. Anisotropy is settled before the first group is made, since
// make_array applies it, and the workers start last, once the state they use exists.
TextureStore::TextureStore() {
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        float max_a = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max_a);
        // Software rasterisers (Mesa llvmpipe) filter anisotropically at a crawl: leave it to GPUs.
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
        if (!software) anisotropy_ = std::min(max_a, 4.f);
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default group always exists, so plain-colour materials have arrays to bind.
    group_for("");
    // hardware_concurrency may return 0, which the clamp turns into one worker; 6 threads give 3
    // workers and 16 give 4.
    const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { worker(); });
}

TextureStore::~TextureStore() {
    {
        std::lock_guard<std::mutex> g(lock_);
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // Joining comes before the members go away, as workers use the queues until they return. Jobs
    // still queued are dropped; a file being decoded is finished first.
    for (auto& t : workers_) t.join();
    for (Group& g : groups_) {
        glDeleteTextures(1, &g.albedo.id);
        glDeleteTextures(1, &g.normal.id);
    }
    for (auto& [k, s] : sprites_) glDeleteTextures(1, &s.id);
    glDeleteTextures(1, &white_);
}

void TextureStore::worker() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> g(lock_);
            wake_.wait(g, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Decoding runs without the lock, so workers proceed side by side and may finish out of
        // order; the copied job tells upload where the result belongs.
        Done d;
        d.job = job;
        try {
            d.pixels = std::make_shared<TexturePixels>(load_texture_pixels(
                asset_file(job.path).string(), job.normal ? TextureKind::NormalMap : TextureKind::Color, job.size));
        } catch (const std::exception& e) {
            // A failed file still yields a Done, without pixels, so the outstanding count falls
            // and a wait for all files can end.
            d.error = e.what();
        }
        {
            std::lock_guard<std::mutex> g(lock_);
            done_.push_back(std::move(d));
        }
        finished_.notify_all();
    }
}

void TextureStore::enqueue(Job job) {
    // Counted before a worker can see the job and taken back in upload, so the count covers
    // queued, decoding and decoded files alike.
    ++outstanding_;
    {
        std::lock_guard<std::mutex> g(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// Allocates a full mip chain for every layer and replaces the array in `a`, so its GL id changes
// whenever it grows. Size 512 gives 10 levels, 512 down to 1.
void TextureStore::make_array(Layered& a, int size, int capacity, bool normal) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D_ARRAY, id);
    int levels = 1;
    for (int s = size; s > 1; s /= 2) ++levels;
    for (int l = 0; l < levels; ++l) {
        const int s = std::max(size >> l, 1);
        // Colours are stored as sRGB and converted to linear when sampled; normals are plain data
        // and must not be converted.
        glTexImage3D(GL_TEXTURE_2D_ARRAY, l, normal ? GL_RGBA8 : GL_SRGB8_ALPHA8, s, s, capacity, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, levels - 1);
    set_filtering(GL_TEXTURE_2D_ARRAY, anisotropy_, std::min(texture_limit_, levels - 1));
    if (a.id) glDeleteTextures(1, &a.id);
    a.id = id;
    a.capacity = capacity;
    // A new array starts empty: refill every layer that had arrived.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i]) upload_layer(a, static_cast<int>(i), *a.pixels[i]);
}

void TextureStore::upload_layer(Layered& a, int layer, const TexturePixels& p) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, a.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t l = 0; l < p.levels.size(); ++l) {
        const MipLevel& m = p.levels[l];
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(l), 0, 0, layer, m.width, m.height, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, m.rgba.data());
    }
}

int TextureStore::group_for(const std::string& albedo) {
    int size = kDefaultGroupSize;
    if (!albedo.empty()) {
        try {
            const TextureFileInfo info = check_texture_file(albedo);
            size = group_size_for(info.width, info.height);
        } catch (const LoadError&) {
            // Reported once when its layer is loaded; the default group stands in.
        }
    }
    // One group per size. Groups are only ever appended, so an index handed out stays valid.
    auto it = group_by_size_.find(size);
    if (it != group_by_size_.end()) return it->second;
    Group g;
    g.size = size;
    // Layer 0 is put in the pixel list first; make_array then uploads it through its refill loop.
    g.albedo.pixels.push_back(plain_layer(size, false));
    g.normal.pixels.push_back(plain_layer(size, true));
    make_array(g.albedo, size, 8, false);
    make_array(g.normal, size, 8, true);
    groups_.push_back(std::move(g));
    const int index = static_cast<int>(groups_.size() - 1);
    group_by_size_[size] = index;
    return index;
}

uint16_t TextureStore::layer_for(int group, const std::string& path, bool normal_map) {
    if (path.empty()) return 0;
    Group& g = groups_.at(static_cast<size_t>(group));
    auto& entries = normal_map ? g.normal_entries : g.albedo_entries;
    auto [it, added] = entries.try_emplace(path);
    // The entry is made on the first request, so later requests for the path neither queue it
    // again nor take another layer.
    if (added) {
        Layered& a = normal_map ? g.normal : g.albedo;
        if (a.count >= 0x7fff) return 0;
        it->second.layer = static_cast<uint16_t>(a.count++);
        // The new slot stays null until upload fills it, and the refill in make_array skips null
        // slots.
        a.pixels.resize(static_cast<size_t>(a.count));
        enqueue(Job{group, normal_map, it->second.layer, path, g.size});
    }
    return it->second.ready ? it->second.layer : 0;
}

GLuint TextureStore::sprite(const std::string& path) {
    if (path.empty()) return white_;
    auto [it, added] = sprites_.try_emplace(path);
    if (added) enqueue(Job{-1, false, 0, path, 0});
    return it->second.ready ? it->second.id : 0;
}

void TextureStore::upload(Done& d) {
    --outstanding_;
    const Job& j = d.job;
    if (!d.pixels) {
        log_error(d.error);
        if (j.group < 0) sprites_[j.path].ready = false;
        return;
    }
    if (j.group < 0) {
        Sprite& s = sprites_[j.path];
        glGenTextures(1, &s.id);
        glBindTexture(GL_TEXTURE_2D, s.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (size_t l = 0; l < d.pixels->levels.size(); ++l) {
            const MipLevel& m = d.pixels->levels[l];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_SRGB8_ALPHA8, m.width, m.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, m.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(d.pixels->levels.size() - 1));
        set_filtering(GL_TEXTURE_2D, 1, std::min(texture_limit_, static_cast<int>(d.pixels->levels.size()) - 1));
        // Must follow set_filtering, which sets repeat; clamping keeps opposite edges of a sprite
        // from bleeding into each other.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        s.ready = true;
        return;
    }
    Group& g = groups_.at(static_cast<size_t>(j.group));
    Layered& a = j.normal ? g.normal : g.albedo;
    // Doubles until the layer fits: with capacity 8, layer 8 gives 16 and layer 20 gives 32.
    if (j.layer >= a.capacity) {
        int cap = a.capacity;
        while (cap <= j.layer) cap *= 2;
        make_array(a, g.size, cap, j.normal);
    }
    // Stored after growing, so the refill does not upload this layer a second time.
    a.pixels[j.layer] = d.pixels;
    upload_layer(a, j.layer, *d.pixels);
    (j.normal ? g.normal_entries : g.albedo_entries)[j.path].ready = true;
}

void TextureStore::process_uploads(double budget_ms, bool wait_all) {
    const auto start = std::chrono::steady_clock::now();
    bool first = true;
    for (;;) {
        Done d;
        {
            std::unique_lock<std::mutex> g(lock_);
            // Each pass waits for one more result until nothing is outstanding.
            if (wait_all && done_.empty() && outstanding_ > 0) finished_.wait(g, [&] { return !done_.empty(); });
            if (done_.empty()) return;
            // The clock is checked between uploads, so the last may overrun: with a 2 ms budget
            // and 1.5 ms uploads, the second starts at 1.5 ms and the call ends at 3.
            if (!wait_all && !first) {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                if (ms >= budget_ms) return;
            }
            d = std::move(done_.front());
            done_.pop_front();
        }
        first = false;
        // Runs after the lock is released, so workers can deliver results during the GL calls.
        upload(d);
    }
}

void TextureStore::set_texture_limit(int limit) {
    if (limit == texture_limit_) return;
    texture_limit_ = limit;
    for (Group& g : groups_) {
        int levels = 1;
        for (int s = g.size; s > 1; s /= 2) ++levels;
        for (GLuint id : {g.albedo.id, g.normal.id}) {
            glBindTexture(GL_TEXTURE_2D_ARRAY, id);
            glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, std::min(limit, levels - 1));
        }
    }
    for (auto& [k, s] : sprites_) {
        // A sprite that has not arrived has no GL texture yet; upload gives it the current limit.
        if (!s.ready) continue;
        glBindTexture(GL_TEXTURE_2D, s.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, limit);
    }
}

}  // namespace eng::gl
