#pragma once
// The Bullet shape a collider hands to the world, with its place in the object's frame.
#include <memory>

#include "engine/core/math.h"

class btCollisionShape;

namespace eng {

// Made by Collider::make_shape; the world keeps it while the collider is in the world.
struct ColliderShape {
    std::shared_ptr<btCollisionShape> shape;  // may be shared between colliders; null: none
    vec3 position{0};                         // shape origin in the object's axes, world units
    quat rotation{1, 0, 0, 0};                // shape axes in the object's axes
    bool can_move = true;                     // false for triangle meshes and heightfields
};

}  // namespace eng
