#pragma once
// Textures on the GPU. Material textures of one size share a texture array (a "group"), so
// batches need no texture switches; particle sprites are single textures. Files are decoded on
// worker threads and uploaded within the quality level's time slice per frame.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/frame_builder.h"
#include "engine/render/texture_pixels.h"

namespace eng::gl {

class TextureStore final : public TextureSlots {
public:
    TextureStore();
    ~TextureStore() override;
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    int group_for(const std::string& albedo) override;
    // Until a texture has arrived its layer reads as 0 (white, or flat for normal maps).
    uint16_t layer_for(int group, const std::string& path, bool normal_map) override;

    GLuint albedo_array(int group) const { return groups_.at(static_cast<size_t>(group)).albedo.id; }
    GLuint normal_array(int group) const { return groups_.at(static_cast<size_t>(group)).normal.id; }
    // A single 2D texture for sprites; a white texel for no path, 0 until the file has arrived.
    GLuint sprite(const std::string& path);

    // Uploads decoded textures for at most `budget_ms` (at least one per call); `wait_all`
    // waits for every file asked for so far and uploads it all (a scene's first frame).
    void process_uploads(double budget_ms, bool wait_all);
    // Mip levels skipped when sampling: 0 full size .. 3 an eighth.
    void set_texture_limit(int limit);
    // Textures asked for and not yet on the GPU.
    size_t pending() const { return outstanding_; }

private:
    struct Layered {
        GLuint id = 0;
        int capacity = 0;  // layers allocated on the GPU
        int count = 1;     // layers handed out (layer 0 is the stand-in)
        std::vector<std::shared_ptr<TexturePixels>> pixels;  // per layer, kept to refill after growing
    };
    struct Entry {
        uint16_t layer = 0;
        bool ready = false;
    };
    struct Group {
        int size = 512;
        Layered albedo, normal;
        std::map<std::string, Entry> albedo_entries, normal_entries;
    };
    struct Sprite {
        GLuint id = 0;
        bool ready = false;
    };
    struct Job {
        int group = -1;  // -1: a sprite
        bool normal = false;
        uint16_t layer = 0;
        std::string path;
        int size = 0;
    };
    struct Done {
        Job job;
        std::shared_ptr<TexturePixels> pixels;  // null when the file could not be read
        std::string error;
    };

    void worker();
    void enqueue(Job job);
    void upload(Done& d);
    void make_array(Layered& a, int size, int capacity, bool normal);
    void upload_layer(Layered& a, int layer, const TexturePixels& p);

    std::vector<Group> groups_;
    std::map<int, int> group_by_size_;
    std::map<std::string, Sprite> sprites_;
    GLuint white_ = 0;
    int texture_limit_ = 0;
    float anisotropy_ = 1;
    size_t outstanding_ = 0;

    std::mutex lock_;
    std::condition_variable wake_, finished_;
    std::deque<Job> jobs_;
    std::deque<Done> done_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace eng::gl
