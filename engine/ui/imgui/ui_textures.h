#pragma once
// OpenGL textures of UI images, loaded once per asset path while the window is open.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace eng {

class UiTextures {
public:
    UiTextures() = default;
    UiTextures(const UiTextures&) = delete;
    UiTextures& operator=(const UiTextures&) = delete;
    ~UiTextures() { clear(); }
    // The GL texture name of an asset path; 0 when it cannot be read (said once in the log).
    uint32_t get(const std::string& asset_path);
    // Deletes every texture; needs the GL context.
    void clear();

private:
    std::unordered_map<std::string, uint32_t> textures_;
};

}  // namespace eng
