#pragma once
// Registers the physics component types and the physics part of the dump.

namespace eng {

// Rigidbody, the colliders and FixedJoint by their scene-file names; safe to call twice.
void register_physics();

}  // namespace eng
