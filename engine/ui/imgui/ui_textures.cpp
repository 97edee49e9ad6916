/*
 * Decodes an image file into a mipmapped OpenGL texture the first time its path is asked for, and
 * answers later requests from a map. Loading and deleting both need the GL context to be current.
 * Clearing empties the map too, so a path asked for afterwards is loaded again.
 */
#include "engine/ui/imgui/ui_textures.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace eng {

uint32_t UiTextures::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    uint32_t name = 0;
    try {
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels makes the pixels match GL_RGBA below whatever the file holds.
        unsigned char* px = stbi_load(asset_file(path).string().c_str(), &w, &h, &n, 4);
        if (!px) throw std::runtime_error(stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(px);
        name = t;
    } catch (const std::exception& e) {
        log_error("UI image " + path + ": " + e.what());
    }
    // Failures are stored too, as 0, so a bad path is not read and logged again every frame.
    textures_[path] = name;
    return name;
}

void UiTextures::clear() {
    for (auto& [path, t] : textures_)
        if (t) {
            const GLuint n = t;
            glDeleteTextures(1, &n);
        }
    textures_.clear();
}

}  // namespace eng
