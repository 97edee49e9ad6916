/*
 * Converts vectors, rotations and poses between the two maths libraries, and tests Bullet values
 * for NaN and infinity.
 */
#pragma once
// Conversions between our maths types and Bullet's (engine internal).
#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace eng {

inline btVector3 to_bt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
// btQuaternion takes w last and quat takes it first, so the arguments are reordered in both
// directions.
inline btQuaternion to_bt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform to_bt(const vec3& p, const quat& r) { return btTransform(to_bt(r), to_bt(p)); }
inline vec3 to_glm(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline quat to_glm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

inline bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool finite(const btTransform& t) {
    // The basis is tested through the quaternion computed from it, as a non-finite element carries
    // over into the result.
    const btQuaternion q = t.getRotation();
    return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

}  // namespace eng
