#pragma once
// A capsule collider.
#include "engine/physics/collider.h"

namespace eng {

// Capsule along axis `direction` (0 x, 1 y, 2 z); `height` is the full length tip to tip.
class CapsuleCollider final : public Collider {
public:
    const vec3& center() const { return center_; }
    void set_center(const vec3& c);
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    void set_direction(int axis);

    ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const override;
    static void describe(Describe<CapsuleCollider>& d);

private:
    vec3 center_{0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace eng
