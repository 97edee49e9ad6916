/*
 * Allocates and frees the framebuffers that rendering goes through, together with their textures
 * or renderbuffers. ensure_screen() and ensure_shadow() return early when nothing changed;
 * otherwise they free the old set, build a new one and leave framebuffer 0 bound. A zero GL name
 * means that an attachment does not exist, and both freeing and attaching rely on that. An
 * incomplete framebuffer ends in a RenderError.
 */
#include "engine/render/gl/render_targets.h"

#include <algorithm>
#include <string>

#include "engine/render/render_error.h"

namespace eng::gl {

namespace {

// Allocates one level without data and leaves the texture bound, which ensure_shadow() relies on
// to set more parameters.
GLuint texture(GLenum internal, int w, int h, GLenum format, GLenum type, GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint renderbuffer(GLenum internal, int w, int h, int samples) {
    GLuint r = 0;
    glGenRenderbuffers(1, &r);
    glBindRenderbuffer(GL_RENDERBUFFER, r);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, w, h);
    return r;
}

// The flag must match how the attachments were made. Textures and renderbuffers have separate name
// spaces, so the wrong delete call could hit an unrelated object. Resetting to zeros makes a
// repeated call do nothing.
void free_fb(Framebuffer& f, bool renderbuffers) {
    if (f.fbo) glDeleteFramebuffers(1, &f.fbo);
    if (renderbuffers) {
        if (f.color) glDeleteRenderbuffers(1, &f.color);
        if (f.depth) glDeleteRenderbuffers(1, &f.depth);
    } else {
        if (f.color) glDeleteTextures(1, &f.color);
        if (f.depth) glDeleteTextures(1, &f.depth);
    }
    f = Framebuffer{};
}

// Expects the textures to exist already and leaves the new framebuffer bound.
void attach_textures(Framebuffer& f, const char* what) {
    glGenFramebuffers(1, &f.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    if (f.color) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.color, 0);
    if (f.depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.depth, 0);
    // The default draw buffer is colour attachment 0. With no colour texture there, GL 3.3 can
    // report the framebuffer as incomplete unless drawing and reading are turned off.
    if (!f.color) {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    check_framebuffer(what);
}

}  // namespace

// The status is printed in decimal, so GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, 0x8CD6, shows as
// 36054.
void check_framebuffer(const char* what) {
    const GLenum s = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (s != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError(std::string("the ") + what + " framebuffer is incomplete (status " + std::to_string(s) + ")");
}

RenderTargets::~RenderTargets() {
    release_screen();
    free_fb(shadow, false);
}

void RenderTargets::release_screen() {
    // samples_ must still describe the existing scene target here, because it decides between
    // renderbuffers and textures. At its initial -1 all names are zero and nothing is deleted.
    free_fb(scene, samples_ > 0);
    free_fb(resolved, false);
    free_fb(depth_copy, false);
    free_fb(ao[0], false);
    free_fb(ao[1], false);
    free_fb(final, false);
}

void RenderTargets::ensure_screen(int w, int h, int samples) {
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // Clamped before the comparison below. Otherwise a request for 8 samples where GL offers 4
    // would never equal the stored 4, and the targets would be rebuilt on each call.
    samples = samples <= 0 ? 0 : std::min(samples, static_cast<int>(max_samples));
    // A zero-sized window still gets 1 x 1 targets, as an attachment of size zero makes a
    // framebuffer incomplete.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width_ && h == height_ && samples == samples_) return;
    // Has to run before samples_ is overwritten, since it frees by the old sample count.
    release_screen();
    width_ = w;
    height_ = h;
    samples_ = samples;
    if (samples > 0) {
        // Multisampled renderbuffers cannot be sampled as textures, so this branch also makes a
        // single-sample colour texture to resolve into.
        scene.color = renderbuffer(GL_RGBA16F, w, h, samples);
        scene.depth = renderbuffer(GL_DEPTH_COMPONENT24, w, h, samples);
        glGenFramebuffers(1, &scene.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene.depth);
        check_framebuffer("multisampled scene");
        resolved.color = texture(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR);
        attach_textures(resolved, "resolved scene");
    } else {
        scene.color = texture(GL_RGBA16F, w, h, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR);
        scene.depth = texture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        attach_textures(scene, "scene");
    }
    // Same size and depth format as the scene's depth, which a multisampled depth blit requires.
    depth_copy.depth = texture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    attach_textures(depth_copy, "depth copy");
    // Rounds down but not to zero: 1281 gives 640, and 1 stays 1.
    const int hw = std::max(w / 2, 1), hh = std::max(h / 2, 1);
    for (Framebuffer& a : ao) {
        a.color = texture(GL_R8, hw, hh, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR);
        attach_textures(a, "occlusion");
    }
    final.color = texture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    attach_textures(final, "final image");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTargets::ensure_shadow(int w, int h) {
    if (w == shadow_width && h == shadow_height) return;
    free_fb(shadow, false);
    // Stored before the size test, so a repeated 0 x 0 request returns at the first line.
    shadow_width = w;
    shadow_height = h;
    if (w <= 0 || h <= 0) return;
    shadow.depth = texture(GL_DEPTH_COMPONENT24, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
    // Acts on the texture that texture() just left bound. With comparison on, a shadow sampler
    // returns the result of reference <= stored depth instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    attach_textures(shadow, "shadow map");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng::gl
