#pragma once
// Vector maths and the game's angle conventions (left-handed: +x right, +y up, +z forward).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Rotation from Euler angles in degrees: about world z first, then x, then y.
quat euler(const vec3& degrees);
inline quat euler(float x, float y, float z) { return euler(vec3(x, y, z)); }
// Euler angles in degrees, each in 0..360, such that euler(euler_angles(q)) == q.
vec3 euler_angles(const quat& q);
// Rotation of `degrees` about `axis` (need not be normalised).
quat angle_axis(float degrees, const vec3& axis);
// Rotation looking along `forward` with `up` as close to up as possible.
quat look_rotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));

// Clamps a value to [lo, hi].
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Linear interpolation with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp(t, 0.f, 1.f); }
// Nearest integer, exact halves to the even neighbour.
int round_half_even(float v);
// True when every component is a finite number.
bool finite(const vec3& v);
bool finite(const quat& q);

}  // namespace eng
