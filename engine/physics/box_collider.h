#pragma once
// A box collider.
#include "engine/physics/collider.h"

namespace eng {

// Box of `size` (object units) centred on `center` in the object's frame.
class BoxCollider final : public Collider {
public:
    const vec3& center() const { return center_; }
    void set_center(const vec3& c);
    // Full edge lengths, object units, each >= 0.
    const vec3& size() const { return size_; }
    void set_size(const vec3& s);

    ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const override;
    static void describe(Describe<BoxCollider>& d);

private:
    vec3 center_{0};
    vec3 size_{1};
};

}  // namespace eng
