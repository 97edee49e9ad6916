#pragma once
// A sphere collider.
#include "engine/physics/collider.h"

namespace eng {

// Sphere of `radius` (object units, scaled by the largest axis scale) centred on `center`.
class SphereCollider final : public Collider {
public:
    const vec3& center() const { return center_; }
    void set_center(const vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);

    ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const override;
    static void describe(Describe<SphereCollider>& d);

private:
    vec3 center_{0};
    float radius_ = 0.5f;
};

}  // namespace eng
