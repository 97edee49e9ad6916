/*
 * Gathers mouse movement into a clamped aim in degrees and eases the shown rotation towards it,
 * relative to the local rotation captured in Awake.
 */
#include "engine/control/mouse_rotator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"

namespace eng {

void MouseRotator::describe(Describe<MouseRotator>& d) {
    RUBBLE_FIELD(d, rotationRange);
    RUBBLE_FIELD(d, rotationSpeed);
    RUBBLE_FIELD(d, dampingTime);
}

void MouseRotator::Awake() { origin_ = transform().local_rotation(); }

void MouseRotator::Update() {
    const Input& in = engine().input();
    aim_.x += in.GetAxis("Mouse Y") * rotationSpeed;
    aim_.y += in.GetAxis("Mouse X") * rotationSpeed;
    aim_.x = clamp(aim_.x, -rotationRange.x * 0.5f, rotationRange.x * 0.5f);
    aim_.y = clamp(aim_.y, -rotationRange.y * 0.5f, rotationRange.y * 0.5f);
    const float dt = time().unscaled_delta();
    // Exponential easing gives the same result at any frame rate: with dampingTime 0.2, 0.2 s
    // closes about 63% of the gap, in one frame or in ten.
    const float f = dampingTime > 0 ? 1 - std::exp(-dt / dampingTime) : 1.f;
    shown_ += (aim_ - shown_) * f;
    transform().set_local_rotation(origin_ * euler(-shown_.x, shown_.y, 0));
}

}  // namespace eng
