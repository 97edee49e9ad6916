#pragma once
// Texture files as the core sees them: checked when an asset names them, decoded by the renderer.
#include <string>

namespace eng {

// Size of an image file.
struct TextureFileInfo {
    int width = 0;
    int height = 0;
    int channels = 0;
};

// Reads the header of the image at an asset path ("gen/textures/brick.png"); cached per engine.
// Throws LoadError naming the file when it is missing or not an image stb_image can read.
TextureFileInfo check_texture_file(const std::string& asset_path);

}  // namespace eng
