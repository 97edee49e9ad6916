#pragma once
// Base of every collider: trigger flag, the body it belongs to, its shape for the world.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/collider_shape.h"

namespace eng {

template <class T>
class Describe;

class Rigidbody;
class ShapeCache;
class PhysicsWorld;
struct ColliderBackend;

// Belongs to the nearest Rigidbody on its object or its parents (one compound body), else it is
// static. A disabled collider (set_enabled(false)) leaves the world but still gets messages.
// Types defined elsewhere (terrain) derive from it and implement make_shape.
class Collider : public Component {
public:
    Collider();
    // Copies settings only (Instantiate), never the Bullet state.
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger reports overlaps (OnTrigger*) and never pushes anything.
    bool is_trigger() const { return trigger_; }
    void set_is_trigger(bool t);
    // The body this collider is part of; null when static.
    Rigidbody* attached_rigidbody() const;
    // World-space bounds of the shape as the world holds it (empty when out of the world).
    Bounds bounds() const;

    // Builds the shape for an object of world scale `scale`; shared shapes come from `cache`.
    // `dynamic`: the shape goes on a dynamic body, so it must be convex or a compound of convex.
    virtual ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const = 0;

    static void describe(Describe<Collider>& d);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine use: the Bullet side, null while out of the world.
    ColliderBackend* backend_() const { return bt_.get(); }
    std::unique_ptr<ColliderBackend>& backend_slot_() { return bt_; }

protected:
    // Setters of derived types call it: the shape is built again before the next step or query.
    void shape_changed();

private:
    friend class PhysicsWorld;

    bool trigger_ = false;
    std::unique_ptr<ColliderBackend> bt_;
};

}  // namespace eng
