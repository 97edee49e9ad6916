/*
 * Keeps a capsule's settings and turns them into a Bullet shape for a given object scale. Accepted
 * settings go through shape_changed(), refused ones change nothing. A capsule's cross-section
 * stays round, so an uneven scale is reduced to one factor along the axis and one across it.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/data/type_registry.h"
#include "engine/physics/shape_cache.h"

namespace eng {

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.property("center", &CapsuleCollider::center, &CapsuleCollider::set_center);
    d.property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius);
    d.property("height", &CapsuleCollider::height, &CapsuleCollider::set_height);
    d.property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
}

void CapsuleCollider::set_center(const vec3& c) {
    RUBBLE_WARN_RETURN_IF(!finite(c), "CapsuleCollider center must be finite, ignored");
    center_ = c;
    shape_changed();
}

void CapsuleCollider::set_radius(float r) {
    RUBBLE_WARN_RETURN_IF(!std::isfinite(r) || r < 0,
                          "CapsuleCollider radius must be finite and not negative, ignored");
    radius_ = r;
    shape_changed();
}

void CapsuleCollider::set_height(float h) {
    RUBBLE_WARN_RETURN_IF(!std::isfinite(h) || h < 0,
                          "CapsuleCollider height must be finite and not negative, ignored");
    height_ = h;
    shape_changed();
}

void CapsuleCollider::set_direction(int axis) {
    // make_shape indexes a vec3 with this value, so nothing outside 0 to 2 may be stored.
    RUBBLE_WARN_RETURN_IF(axis < 0 || axis > 2, "CapsuleCollider direction must be 0, 1 or 2, ignored");
    direction_ = axis;
    shape_changed();
}

ColliderShape CapsuleCollider::make_shape(ShapeCache& cache, const vec3& scale, bool) const {
    const vec3 a = glm::abs(scale);
    const float along = a[direction_];
    // The modulo picks the other two axes: direction 1 gives 2 and 0. Scale (2, 3, -1) then has 3
    // along and 2 across.
    const float across = std::max(a[(direction_ + 1) % 3], a[(direction_ + 2) % 3]);
    ColliderShape s;
    // Radius 0.5 and height 2 at scale (4, 1, 1) give r = 2 and a length of max(2, 4) = 4.
    const float r = radius_ * across;
    // A capsule shorter than its two caps is a sphere.
    s.shape = cache.capsule(r, std::max(height_ * along, 2 * r), direction_);
    s.position = center_ * scale;
    return s;
}

}  // namespace eng
