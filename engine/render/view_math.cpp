#include "engine/render/view_math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

glm::mat4 mirrored_view(const vec3& position, const quat& rotation) {
    // Inverse of the eye's pose: rotate by the conjugate, then move the eye to the origin.
    const glm::mat4 inv_rot = glm::mat4_cast(glm::conjugate(rotation));
    const glm::mat4 world_to_eye = glm::translate(inv_rot, -position);
    return glm::scale(glm::mat4(1), vec3(1, 1, -1)) * world_to_eye;
}

Frustum Frustum::from_matrix(const glm::mat4& m) {
    // Gribb & Hartmann: rows of the matrix combined; glm is column-major, so row i is m[.][i].
    auto row = [&](int i) { return vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (vec4& p : f.planes) p /= glm::length(vec3(p));
    return f;
}

bool Frustum::intersects_sphere(const vec3& c, float r) const {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
}

}  // namespace eng
