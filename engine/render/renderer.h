#pragma once
// A drawing backend as the window uses it: draws a scene into an image, shows it, reads it back.
// Its calls throw RenderError for a failure a person must see.
#include "engine/render/image_file.h"

namespace eng {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the scene (nullptr: a black image) at width x height pixels into the final image and
    // leaves the final image bound for drawing, so that UI can be drawn over it.
    virtual void render(Scene* scene, int width, int height) = 0;
    // Copies the final image onto the window's framebuffer (scaled to its size).
    virtual void present(int window_width, int window_height) = 0;
    // The final image as last drawn (UI included when it was drawn over it); empty before a frame.
    virtual PixelImage read_image() = 0;
    virtual bool has_image() const = 0;
};

}  // namespace eng
