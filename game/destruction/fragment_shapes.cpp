/*
 * Walks the direct children of a fragment set, asks each of their colliders for its shape through
 * the physics world's shape cache, and holds the results by shared pointer in a system owned by
 * the scene. The system is created on the first call.
 */
#include "game/destruction/fragment_shapes.h"

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_cache.h"

namespace game {

namespace {

// Per scene: the fragment sets seen so far and the shapes their pieces use.
class FragmentShapes final : public eng::SceneSystem {
public:
    std::unordered_set<const eng::Object*> warmed;
    std::vector<std::shared_ptr<btCollisionShape>> held;
};

}  // namespace

void warm_fragment_set(eng::Scene& scene, const eng::Object& fragment_set) {
    auto* cache = scene.system<FragmentShapes>();
    if (!cache) cache = &scene.add_system(std::make_unique<FragmentShapes>());
    // Sets are told apart by address, so a second call for the same one ends here before any shape
    // is requested.
    if (!cache->warmed.insert(&fragment_set).second) return;
    eng::ShapeCache& shapes = eng::PhysicsWorld::of(scene).shapes();
    for (const eng::Transform* piece : fragment_set.transform().children())
        for (const auto& c : piece->object()->components())
            if (const auto* collider = dynamic_cast<const eng::Collider*>(c.get())) {
                eng::ColliderShape s = collider->make_shape(shapes, piece->local_scale(), true);
                // A collider that yields no shape is skipped, so the list holds no null pointers.
                if (s.shape) cache->held.push_back(std::move(s.shape));
            }
}

}  // namespace game
