/*
 * Converts between Euler angles in degrees and quaternions, and builds rotations from an axis or a
 * viewing direction. euler and euler_angles share one order, z first, then x, then y, so changing
 * one means changing the other.
 */
#include "engine/core/math.h"

#include <cmath>

namespace eng {

quat euler(const vec3& d) {
    const vec3 r = glm::radians(d);
    const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    return qy * qx * qz;
}

static float wrap360(float deg) {
    float w = std::fmod(deg, 360.f);
    if (w < 0) w += 360.f;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0.
    if (w >= 360.f) w -= 360.f;
    return w;
}

vec3 euler_angles(const quat& qin) {
    const quat q = glm::normalize(qin);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = clamp(-m[2][1], -1.f, 1.f);  // -R(1,2)
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: put everything in y.
        y = std::atan2(-m[0][2], m[0][0]);
        // With x at 90 only y minus z can be recovered: y 50 and z 20 come back as y 30 and z 0.
        z = 0;
    }
    return vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

quat angle_axis(float degrees, const vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

quat look_rotation(const vec3& forward, const vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return quat(1, 0, 0, 0);
    const vec3 f = forward / len;
    vec3 r = glm::cross(up, f);
    // Forward along up gives no right vector, so one is derived from the x axis instead.
    if (glm::length(r) < 1e-6f) r = glm::cross(vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

// Ties go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int round_half_even(float v) { return static_cast<int>(std::nearbyint(v)); }

bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace eng
