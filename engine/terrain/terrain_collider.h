#pragma once
// The terrain's collider: a Bullet heightfield reading the Terrain's heights in place.
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"

namespace eng {

template <class T>
class Describe;

// Needs a Terrain on the same object. Always static. A height write changes what bodies stand on
// at the next physics step without rebuilding the shape, and wakes the sleeping bodies on the
// changed patch; replacing the whole heightmap (or the size) rebuilds the shape.
class TerrainCollider final : public Collider, private TerrainListener {
public:
    TerrainCollider() = default;
    // Settings only: the copy links to the Terrain of its own object when it is created.
    TerrainCollider(const TerrainCollider& other);
    ~TerrainCollider() override;

    // The terrain whose heights the shape reads; null until created or when it has none.
    Terrain* terrain() const { return terrain_; }

    ColliderShape make_shape(ShapeCache& cache, const vec3& scale, bool dynamic) const override;
    static void describe(Describe<TerrainCollider>& d);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void terrain_changed_(int x0, int z0, int x1, int z1, float lo, float hi) override;
    void terrain_replaced_() override;
    void terrain_gone_() override;
    void link();
    void unlink();

    Terrain* terrain_ = nullptr;
};

}  // namespace eng
