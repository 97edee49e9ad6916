#pragma once
// What a contact callback receives: the other side of the contact and how hard it hit.
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Collider;
class Rigidbody;
class Object;

// One point of a contact, in world space.
struct ContactPoint {
    vec3 point{0};         // midway between the two surfaces
    vec3 normal{0};        // unit, pointing from the other collider towards this one
    float separation = 0;  // distance between the surfaces; negative when they overlap
};

// Sent with OnCollisionEnter/Stay/Exit; valid only during the callback (copy what you keep).
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null when it is static
    Object* gameObject = nullptr;    // the other collider's object
    // Velocity of the other body minus this one's (m/s), taken before the step that found the
    // contact, so the solver has not yet resolved it.
    vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;  // empty for Exit
    vec3 impulse{0};                     // total contact impulse the solver applied this step (N s)
};

}  // namespace eng
