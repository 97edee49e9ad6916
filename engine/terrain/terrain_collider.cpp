#include "engine/terrain/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/backends.h"
#include "engine/physics/physics_world.h"
#include "engine/terrain/terrain.h"

namespace eng {

namespace {
// How far off the changed surface a body may still be touching it, world units.
constexpr float kWakeMargin = 0.5f;
}  // namespace

TerrainCollider::TerrainCollider(const TerrainCollider& other) : Collider(other) {}

TerrainCollider::~TerrainCollider() { unlink(); }

void TerrainCollider::unlink() {
    if (terrain_ && terrain_->listener() == this) terrain_->set_listener_(nullptr);
    terrain_ = nullptr;
}

void TerrainCollider::link() {
    Terrain* t = object() ? object()->get_component<Terrain>() : nullptr;
    if (t == terrain_) return;
    unlink();
    terrain_ = t;
    if (terrain_) terrain_->set_listener_(this);
}

void TerrainCollider::Awake() {
    link();
    if (!terrain_) log_error("TerrainCollider on " + object()->path() + ": the object has no Terrain");
}

void TerrainCollider::OnEnable() {
    link();
    Collider::OnEnable();
}

void TerrainCollider::OnDestroy() {
    Collider::OnDestroy();
    unlink();
}

ColliderShape TerrainCollider::make_shape(ShapeCache&, const vec3&, bool dynamic) const {
    ColliderShape out;
    out.can_move = false;
    if (!terrain_) return out;
    if (dynamic) {
        log_error("TerrainCollider on " + object()->path() + ": a terrain cannot be part of a moving body");
        return out;
    }
    const Terrain& t = *terrain_;
    const int w = t.resolution();
    const vec3 size = t.size();
    // Normalized heights 0..1 scaled by the height: writes land in the shape without a rebuild,
    // and the fixed 0..1 range keeps its bounds valid for any height.
    auto shape = std::make_shared<btHeightfieldTerrainShape>(w, w, t.data(), 0.f, 1.f, 1, false);
    const vec2 d = t.spacing();
    shape->setLocalScaling(btVector3(d.x, size.y, d.y));
    out.shape = shape;
    // Bullet centres the grid on its bounds; sample (0, 0) at height 0 sits at the object's origin.
    out.position = vec3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    return out;
}

void TerrainCollider::terrain_changed_(int x0, int z0, int x1, int z1, float lo, float hi) {
    ColliderBackend* bt = backend_();
    if (!terrain_ || !bt || !bt->object || !bt->in_world) return;
    // The triangles around the changed samples moved, out to one sample beyond them.
    const Terrain& t = *terrain_;
    const vec2 d = t.spacing();
    const vec3 a = t.position() + vec3(static_cast<float>(x0 - 1) * d.x, lo * t.size().y - kWakeMargin,
                                       static_cast<float>(z0 - 1) * d.y);
    const vec3 b = t.position() + vec3(static_cast<float>(x1 + 1) * d.x, hi * t.size().y + kWakeMargin,
                                       static_cast<float>(z1 + 1) * d.y);
    btDiscreteDynamicsWorld& world = bt->world->bullet();

    // Bodies over the patch: sleeping ones would float over a crater or stay sunk in a mound.
    struct Touching final : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        std::vector<btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o != self && !o->isStaticObject()) found.push_back(o);
            return true;
        }
    } touching;
    touching.self = bt->object.get();
    world.getBroadphase()->aabbTest(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), touching);
    if (touching.found.empty()) return;
    for (btCollisionObject* o : touching.found) o->activate(true);

    // Their cached contact points still sit on the old surface and would hold them up there;
    // the next step finds the contacts afresh.
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == touching.self   ? m->getBody1()
                                         : m->getBody1() == touching.self ? m->getBody0()
                                                                          : nullptr;
        if (other && std::find(touching.found.begin(), touching.found.end(), other) != touching.found.end())
            m->clearManifold();
    }
}

void TerrainCollider::terrain_replaced_() { shape_changed(); }

void TerrainCollider::terrain_gone_() {
    terrain_ = nullptr;
    shape_changed();
}

void TerrainCollider::describe(Describe<TerrainCollider>&) {}

}  // namespace eng
