/*
 * Checks and stores a sphere's centre and radius, reports each change through shape_changed, and
 * turns them into a scaled shape from the shared cache.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/data/type_registry.h"
#include "engine/physics/shape_cache.h"

namespace eng {

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.property("center", &SphereCollider::center, &SphereCollider::set_center);
    d.property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
}

void SphereCollider::set_center(const vec3& c) {
    RUBBLE_WARN_RETURN_IF(!finite(c), "SphereCollider center must be finite, ignored");
    center_ = c;
    shape_changed();
}

void SphereCollider::set_radius(float r) {
    RUBBLE_WARN_RETURN_IF(!std::isfinite(r) || r < 0, "SphereCollider radius must be finite and not negative, ignored");
    radius_ = r;
    shape_changed();
}

ColliderShape SphereCollider::make_shape(ShapeCache& cache, const vec3& scale, bool) const {
    const vec3 a = glm::abs(scale);
    ColliderShape s;
    // Scale signs do not matter for the radius but do for the centre: with scale (1, -3, 2),
    // radius 0.5 becomes 1.5 and centre (1, 1, 1) becomes (1, -3, 2).
    s.shape = cache.sphere(radius_ * std::max({a.x, a.y, a.z}));
    s.position = center_ * scale;
    return s;
}

}  // namespace eng
