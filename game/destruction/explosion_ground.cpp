// The explosion's ground effects: dust and debris bursts where it touches blocks, fragments
// or the ground (TerCheck), and the crater it digs into the terrain (TerDeformer). Both are
// started by Explosion::Start.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/TerrainController.h"
#include "game/destruction/block_material.h"
#include "game/settings/scenesettings.h"

namespace game {

namespace {

// Square root where a negative power counts as none (pulling explosions).
float root(float v) { return v > 0 ? std::sqrt(v) : 0.f; }

// Integer part of a value that may be far beyond the int range.
int whole(float v, float lo, float hi) { return static_cast<int>(std::clamp(std::trunc(v), lo, hi)); }

bool extra_debris_on() { return scenesettings::SS ? scenesettings::SS->AdditionDebs : true; }

// Effect template `i` of the level's settings; nullptr when the level has none.
eng::Object* dust_template(size_t i) {
    const scenesettings* ss = scenesettings::SS;
    return ss && ss->dust.size() > i ? ss->dust[i].get() : nullptr;
}

eng::ParticleSystem* first_child_system(const eng::Object& o) {
    const eng::Transform& t = o.transform();
    return t.child_count() > 0 ? t.child(0)->object()->get_component<eng::ParticleSystem>() : nullptr;
}

}  // namespace

eng::Seq Explosion::TerCheck() {
    co_await eng::wait_game(0.02);
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    const eng::vec3 centre = transform().position();
    const eng::vec3 from = centre + eng::vec3(0, 0.1f, 0);
    const float reach = distance / 1.5f;
    eng::RaycastHit hit;
    // Below the explosion in its own axes first, then ahead of it (a charge stuck to a wall).
    if (!world.raycast(from, -transform().up(), reach, hit, eng::kDefaultRaycastLayers) &&
        !world.raycast(from, transform().forward(), reach, hit, eng::kDefaultRaycastLayers))
        co_return;
    eng::Object* struck = hit.gameObject;
    const eng::vec3 at = hit.point + eng::vec3(0, 0.1f, 0);
    const eng::quat upright(1, 0, 0, 0);

    if (struck->compare_tag("Finish")) {
        eng::Object* dust = dust_template(0);
        if (!dust) co_return;
        const eng::Ref<eng::Object> dh = scene().instantiate(*dust, at, upright);
        const float n = std::max(1.f, glm::distance(centre, hit.point));
        const eng::Ref<eng::ParticleSystem> ps = first_child_system(*dh);
        if (eng::ParticleSystem* p = ps.get()) {
            const auto v = static_cast<float>(std::max(3, whole(root((Hit / n) * root(Hit)), 0, 1e6f)));
            const int count = whole(Hit / n / 5, -1, 200);
            eng::ForceOverLifetime& lv = p->forceOverLifetime;
            lv.x = eng::vec2(-v, v);
            lv.y = eng::vec2(1, v);
            lv.z = eng::vec2(-v, v);
            p->Emit(count);
        }
        // A short kick, then the dust drifts on its own.
        co_await eng::wait_game(0.1);
        if (eng::ParticleSystem* p = ps.get()) p->forceOverLifetime = eng::ForceOverLifetime{};
        if (eng::Object* o = dh.get(); o && !o->destroy_pending()) scene().destroy(o, 2);
        co_return;
    }

    if (!extra_debris_on()) co_return;
    const DebrieSet* piece = struck->get_component<DebrieSet>();
    const Destructer* block = struck->get_component<Destructer>();
    if (!piece && !block) co_return;
    const int join_type = piece ? piece->joinType : block->joinType;
    // Stone throws grey chips, wood brown splinters, glass glinting shards (stone chips in a
    // level without a glass burst).
    const BlockMaterial material = material_of(*struck, join_type);
    eng::Object* burst = dust_template(material == BlockMaterial::Wood ? 2 : material == BlockMaterial::Glass ? 3 : 1);
    if (!burst && material == BlockMaterial::Glass) burst = dust_template(1);
    if (!burst) co_return;
    eng::Object* made = scene().instantiate(*burst, at, upright);
    eng::ParticleSystem* ps = made->get_component<eng::ParticleSystem>();
    if (!ps) ps = first_child_system(*made);
    if (!ps) co_return;
    const int level = scenesettings::type;
    const int count = whole(root(Hit) / 5 * static_cast<float>(level + 1), -1, 1e6f);
    ps->set_start_size((3 / std::sqrt(static_cast<float>(std::max(level + 1, 1))) + 1.7f) * 35);
    ps->Emit(count);
}

eng::Seq Explosion::TerDeformer() {
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    std::vector<eng::Collider*> found;
    world.overlap_sphere(transform().position(), std::max(distance, 0.f), eng::kAllLayers, found);
    eng::Ref<TerrainController> TC;
    for (eng::Collider* c : found) {
        eng::Object& o = *c->object();
        if (!o.compare_tag("Finish")) continue;
        if (auto* tc = o.get_component<TerrainController>()) TC = tc;
    }
    if (!TC) co_return;
    co_await eng::wait_game(maxRadTime / 10);
    const double endtime = eng::time().frame_game() + duration / 3;
    const eng::vec3 centre = transform().position();
    const float X = centre.x, Z = centre.z;
    // The ground at exactly `distance` counts as within reach: the ray goes a hair further and
    // its length is held to the radius.
    eng::RaycastHit below;
    const float reach = std::max(distance, 0.f);
    const float distMod = world.raycast(centre, eng::vec3(0, -1, 0), reach * (1 + 1e-5f) + 1e-5f, below,
                                        eng::kDefaultRaycastLayers)
                              ? std::min(below.distance, reach)
                              : 0.f;
    // Lower and stronger explosions dig deeper; an explosion at its own radius above the ground digs nothing.
    const float frc = distance > 0 ? Hit * ((distance - distMod) / distance) *
                                         eng::clamp(std::sqrt(eng::time().delta() * 50), 0.5f, 2.f) * 3 *
                                         std::sqrt(Hit / 50)
                                   : 0.f;
    int rad = whole(root((distance - std::trunc(distMod)) * 2), 0, 1e6f);
    if (rad % 2 == 0) ++rad;
    while (eng::time().frame_game() < endtime) {
        TerrainController* tc = TC.get();
        if (!tc) co_return;
        tc->Modify(X, Z, frc * 3, rad, -1);
        co_await eng::wait_game(2 * eng::time().fixed_step());
    }
}

}  // namespace game
