/*
 * Turns a camera's fields and its object's pose into matrices, rays and screen positions. The
 * projection, the rays and the screen positions take their angle from vertical_fov, so picking
 * agrees with the drawn picture in portrait windows too. The viewport's aspect comes from rect and
 * the screen size. While enabled, a camera is listed in its scene's RenderWorld, which main() asks
 * for the main one.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"
#include "engine/render/view_math.h"

namespace eng {

void Camera::describe(Describe<Camera>& d) {
    RUBBLE_FIELD(d, fieldOfView);
    RUBBLE_FIELD(d, nearClipPlane);
    RUBBLE_FIELD(d, farClipPlane);
    RUBBLE_FIELD(d, depth);
    RUBBLE_FIELD(d, clearFlags);
    RUBBLE_FIELD(d, backgroundColor);
    RUBBLE_FIELD(d, rect);
}

namespace {
// The shape whose horizontal view a portrait viewport keeps.
constexpr float kLandscapeAspect = 16.f / 9.f;
}  // namespace

float Camera::vertical_fov(float aspect) const {
    const float fov = clamp(fieldOfView, 1.f, 179.f);
    // Written as negations so that a NaN aspect also gets the plain angle.
    if (!(aspect < 1) || !(aspect > 0)) return fov;
    // A narrow window would otherwise see a slit: keep the horizontal extent of a 16:9 view.
    const float tan_half = std::tan(glm::radians(fov) * 0.5f) * kLandscapeAspect / aspect;
    // With 60 degrees and an aspect of 0.5, tan_half is 0.577 * 1.778 / 0.5 = 2.05, which gives
    // about 128 degrees.
    return clamp(glm::degrees(2 * std::atan(tan_half)), fov, 179.f);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
    const float fov = vertical_fov(aspect);
    // Keeps near above zero and far beyond near, without which the perspective matrix would divide
    // by zero.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), n, f);
}

glm::mat4 Camera::view_matrix() const {
    return mirrored_view(transform().position(), transform().rotation());
}

Ray Camera::viewport_point_to_ray(vec2 viewport) const {
    // Rays need the viewport's shape: the window's size (or the headless default screen).
    vec2 screen(1920, 1080);
    if (has_engine()) {
        const glm::ivec2 s = engine().view().screen;
        screen = vec2(std::max(s.x, 1), std::max(s.y, 1));
    }
    const vec2 origin(rect.x * screen.x, rect.y * screen.y);
    const vec2 size(rect.z * screen.x, rect.w * screen.y);
    return screen_point_to_ray(origin + viewport * size, screen);
}

Ray Camera::screen_point_to_ray(vec2 pixel, vec2 screen) const {
    const vec2 origin(rect.x * screen.x, rect.y * screen.y);
    const vec2 size(std::max(rect.z * screen.x, 1.f), std::max(rect.w * screen.y, 1.f));
    const vec2 v = (pixel - origin) / size;
    const float fov = glm::radians(vertical_fov(size.x / size.y));
    const float tan_half = std::tan(fov * 0.5f);
    // A point at depth 1 in camera space: the middle of the viewport gives (0,0,1). Scaling it by
    // nearClipPlane therefore puts the ray's origin on the near plane.
    const vec3 local(((v.x * 2) - 1) * tan_half * (size.x / size.y), ((v.y * 2) - 1) * tan_half, 1);
    const Transform& t = transform();
    Ray r;
    r.direction = glm::normalize(t.rotation() * local);
    r.origin = t.position() + t.rotation() * (local * nearClipPlane);
    return r;
}

vec3 Camera::world_to_screen_point(const vec3& world, vec2 screen) const {
    const vec2 origin(rect.x * screen.x, rect.y * screen.y);
    const vec2 size(std::max(rect.z * screen.x, 1.f), std::max(rect.w * screen.y, 1.f));
    const glm::vec4 clip = projection_matrix(size.x / size.y) * view_matrix() * glm::vec4(world, 1);
    const vec3 local = transform().inverse_transform_direction(world - transform().position());
    // In the camera's own plane w is about 0 and the division would blow up, so the viewport's
    // middle is returned. The depth is signed: negative means behind the camera.
    if (std::abs(clip.w) < 1e-8f) return vec3(origin + size * 0.5f, local.z);
    const vec2 ndc = vec2(clip) / clip.w;
    return vec3(origin + (ndc * 0.5f + 0.5f) * size, local.z);
}

Camera* Camera::main() {
    if (!has_engine() || !engine().has_scene()) return nullptr;
    RenderWorld* w = engine().scene().system<RenderWorld>();
    return w ? w->main_camera() : nullptr;
}

void Camera::OnEnable() { RenderWorld::of(scene()).cameras.add(this); }
void Camera::OnDisable() { RenderWorld::of(scene()).cameras.remove(this); }

}  // namespace eng
