/*
 * Keeps a box's centre and size, and turns them into a Bullet shape when asked. A setter that
 * accepts its value calls shape_changed(); a refused value leaves the old shape in place.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/check.h"
#include "engine/data/type_registry.h"
#include "engine/core/object.h"
#include "engine/physics/shape_cache.h"

namespace eng {

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.property("center", &BoxCollider::center, &BoxCollider::set_center);
    d.property("size", &BoxCollider::size, &BoxCollider::set_size);
}

void BoxCollider::set_center(const vec3& c) {
    RUBBLE_WARN_RETURN_IF(!finite(c), "BoxCollider center must be finite, ignored");
    center_ = c;
    shape_changed();
}

void BoxCollider::set_size(const vec3& s) {
    RUBBLE_WARN_RETURN_IF(!finite(s) || s.x < 0 || s.y < 0 || s.z < 0,
                          "BoxCollider size must be finite and not negative, ignored");
    size_ = s;
    shape_changed();
}

ColliderShape BoxCollider::make_shape(ShapeCache& cache, const vec3& scale, bool) const {
    ColliderShape s;
    // The cache is given half edges, made positive for mirrored objects: size 2 at scale -3 gives
    // 3.
    s.shape = cache.box(glm::abs(size_ * scale) * 0.5f);
    s.position = center_ * scale;
    return s;
}

}  // namespace eng
