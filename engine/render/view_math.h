#pragma once
// Matrices between the left-handed world and GL's right-handed clip space, and frustum tests.
#include <array>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"

namespace eng {

// World to view space for an eye at `position` turned by `rotation` (looking along its +z):
// the world is mirrored along the eye's z so that it looks down GL's -z. Because of the mirror,
// triangles whose cross(b - a, c - a) points at the eye appear clockwise: front faces are GL_CW.
glm::mat4 mirrored_view(const vec3& position, const quat& rotation);

// Six planes (a, b, c, d with a·x + b·y + c·z + d >= 0 inside) of a view-projection's volume.
struct Frustum {
    std::array<vec4, 6> planes;
    static Frustum from_matrix(const glm::mat4& view_proj);
    // True unless the sphere lies wholly outside a plane.
    bool intersects_sphere(const vec3& centre, float radius) const;
};

}  // namespace eng
