#pragma once
// Off-screen framebuffers of one frame: HDR scene (MSAA or not), depth copy, occlusion, final image,
// and the sun's shadow atlas. Rebuilt when the size, the sample count or the shadow size changes.
#include <epoxy/gl.h>

namespace eng::gl {

struct Framebuffer {
    GLuint fbo = 0;
    GLuint color = 0;   // texture or renderbuffer
    GLuint depth = 0;   // texture or renderbuffer
};

class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Makes the screen targets fit; `samples` 0, 2, 4 or 8 (clamped to what GL offers).
    void ensure_screen(int width, int height, int samples);
    // Makes the shadow atlas fit (0 x 0 frees it).
    void ensure_shadow(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

    Framebuffer scene;     // HDR colour + depth; multisampled renderbuffers when samples > 0
    Framebuffer resolved;  // HDR colour texture (samples > 0 only; else scene's textures are used)
    Framebuffer depth_copy;  // single-sample depth texture for occlusion and soft particles
    Framebuffer ao[2];     // half-size occlusion, ping-pong
    Framebuffer final;     // LDR RGBA8 image shown on screen and read for screenshots
    Framebuffer shadow;    // depth texture with comparison
    int shadow_width = 0, shadow_height = 0;

    // The HDR colour texture after resolving.
    GLuint hdr_texture() const { return samples_ > 0 ? resolved.color : scene.color; }

private:
    void release_screen();
    int width_ = 0, height_ = 0, samples_ = -1;
};

// Checks the bound framebuffer; throws RenderError naming `what` when incomplete.
void check_framebuffer(const char* what);

}  // namespace eng::gl
