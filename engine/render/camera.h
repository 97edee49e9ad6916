#pragma once
// A camera: draws the scene from its object's pose; enabled cameras draw in depth order.
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

// What a camera clears its part of the screen to before drawing.
enum class CameraClear { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };

// A ray in world space.
struct Ray {
    vec3 origin{0};
    vec3 direction{0, 0, 1};  // unit length
};

class Camera final : public Component {
public:
    float fieldOfView = 60;            // vertical, degrees, as a landscape viewport shows it
    float nearClipPlane = 0.1f;        // world units
    float farClipPlane = 1000;         // world units
    float depth = 0;                   // draw order: lower first, higher on top
    CameraClear clearFlags = CameraClear::Skybox;
    vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1};  // for SolidColor
    vec4 rect{0, 0, 1, 1};             // viewport as fractions of the screen: x, y, width, height

    // Vertical field of view, degrees, drawn in a viewport of this width / height: fieldOfView in
    // landscape; in portrait widened so the view is at least as wide as a 16:9 viewport's.
    float vertical_fov(float aspect) const;
    // Camera to clip space for a viewport of this width / height, in GL's convention (right-handed
    // view space, depth -1..1): the left-handed world is mirrored along z here.
    glm::mat4 projection_matrix(float aspect) const;
    // World to view space, mirrored so that the camera looks down view -z.
    glm::mat4 view_matrix() const;
    // Ray from the camera through a point given in viewport fractions (0,0 bottom-left .. 1,1 top-right).
    Ray viewport_point_to_ray(vec2 viewport) const;
    // Ray through a pixel (origin bottom-left) of a screen `screen` pixels large.
    Ray screen_point_to_ray(vec2 pixel, vec2 screen) const;
    // Pixel position (origin bottom-left) and distance along the view axis of a world point.
    vec3 world_to_screen_point(const vec3& world, vec2 screen) const;

    // The camera game code means by "the" camera: the enabled one with the highest depth.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<Camera>& d);
};

}  // namespace eng
