/*
 * Runs a blast as a sphere that grows over time and acts on the colliders it overlaps. Start
 * scales the values, fills the fragment removal table and starts the timed sequences; Update then
 * grows the radius that those sequences read. For a power of zero or more, Update itself breaks
 * blocks, thins fragments and pushes bodies. For a negative power it stops after the radius, and
 * Forcer and Dester do the pulling and breaking. Blocks are handed to Destructer::blasted, which
 * copes with being called again in later frames.
 */
#include "game/destruction/Explosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/scene_switches.h"
#include "game/settings/scenesettings.h"

namespace game {

namespace {

std::vector<eng::Collider*> colliders_within(eng::Scene& scene, const eng::vec3& centre, float radius) {
    std::vector<eng::Collider*> found;
    eng::PhysicsWorld::of(scene).overlap_sphere(centre, std::max(radius, 0.f), eng::kAllLayers, found);
    return found;
}

}  // namespace

void Explosion::describe(eng::Describe<Explosion>& d) {
    RUBBLE_FIELD(d, Hit);
    RUBBLE_FIELD(d, distance);
    RUBBLE_FIELD(d, duration);
    RUBBLE_FIELD(d, maxRadTime);
}

void Explosion::Start() {
    if (!std::isfinite(Hit) || !std::isfinite(distance) || !std::isfinite(duration) || !std::isfinite(maxRadTime)) {
        // Cleared as well as destroying the object, so that an Update before the removal does not
        // compute with these values.
        live_ = false;
        eng::log_warning(object()->path() + ": explosion with Hit " + std::to_string(Hit) + ", distance " +
                         std::to_string(distance) + ", duration " + std::to_string(duration) + ", maxRadTime " +
                         std::to_string(maxRadTime) + " is not made of numbers; it does nothing");
        scene().destroy(object());
        return;
    }
    Hit *= explosion_multiplier();
    startTime = eng::time().frame_game();
    killchance = scenesettings::debries;
    // Needs killchance from the line above. Both are fixed for the explosion's life, so a settings
    // change midway cannot mix two retention levels.
    fill_removal_table();
    start_sequence(TerCheck());
    if (collapses_on()) {
        distance *= 0.7f;
        start_sequence(Forcer());
    }
    if (terrain_deform_on() && Hit > 0) start_sequence(TerDeformer());
    if (Hit < 0) {
        start_sequence(Forcer());
        start_sequence(Dester());
    }
}

void Explosion::fill_removal_table() {
    eng::Random& rnd = eng::random();
    for (bool& entry : destrb) {
        if (killchance >= 10) entry = false;
        else if (killchance <= 0) entry = true;
        else entry = rnd.range(0, 10) > killchance;
    }
}

// The subtraction is done in double before narrowing, so short spans stay exact even late in a
// long game.
float Explosion::elapsed() const { return static_cast<float>(eng::time().frame_game() - startTime); }

float Explosion::expansion() const {
    // No expansion time: the explosion is at full size from the start.
    return maxRadTime > 0 ? elapsed() / maxRadTime : 1.f;
}

void Explosion::Update() {
    if (!live_) return;
    if (elapsed() >= duration && !object()->destroy_pending()) scene().destroy(object());
    const float t = expansion();
    // With distance 10 and maxRadTime 0.1, t is 0.25 after 0.025 s, so the radius is 0.1 + 9.9 *
    // 0.6 = 6.04. The cap holds it at distance from t = 1 / 2.4 on.
    radius = 0.1f + (distance - 0.1f) * std::min(t * 2.4f, 1.f);
    // Placed after the radius update because Forcer and Dester depend on it.
    if (Hit < 0) return;
    const eng::vec3 centre = transform().position();
    const std::vector<eng::Collider*> found = colliders_within(scene(), centre, radius);
    // The frame factor is 1 at 0.02 s and is capped at 3 for long frames. Unlike the radius, the
    // growth factor has no cap: Hit 100 gives 150 at t = 1 and 300 at t = 4.
    const float force =
        Hit * 1.5f * eng::clamp(std::sqrt(eng::time().delta() * 50), 0.f, 3.f) * std::sqrt(t);
    // Blocks break nearest first, so that when a frame's share of fragments is made the blocks
    // left waiting whole are the far ones.
    std::vector<std::pair<float, Destructer*>> blocks;
    for (eng::Collider* c : found) {
        eng::Object& o = *c->object();
        // At level -1 Dead refuses to break blocks, so they fall through here and are pushed like
        // other bodies.
        if (auto* block = o.get_component<Destructer>(); block && scenesettings::type != -1) {
            blocks.emplace_back(glm::length(o.transform().position() - centre), block);
            continue;
        }
        if (o.compare_tag("Debries")) {
            hit_fragment(o, force);
            continue;
        }
        if (auto* body = o.get_component<eng::Rigidbody>()) body->AddExplosionForce(force, centre, radius);
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, block] : blocks) block->blasted(centre, radius);
}

void Explosion::hit_fragment(eng::Object& o, float force) {
    if (auto* piece = o.get_component<DebrieSet>()) {
        // A kept piece takes this explosion's retention as its mark, so the test fails for it in
        // later frames and it is drawn only once. A later explosion with a lower retention draws
        // it again.
        if (killchance != 10 && killchance < piece->rand) {
            const bool remove = destrb[static_cast<size_t>(objcts)];
            // The cursor is shared by all fragments of this explosion and wraps from 19 to 0.
            objcts = (objcts + 1) % static_cast<int>(destrb.size());
            if (remove) {
                piece->Dimolished();
                return;
            }
            piece->rand = killchance;
        }
        piece->stop_joining();
    }
    auto* body = o.get_component<eng::Rigidbody>();
    if (!body) {
        eng::Object* parent = o.parent();
        eng::Rigidbody* parent_body = parent ? parent->get_component<eng::Rigidbody>() : nullptr;
        // A fragment without a body gets its own. If its parent had one, the fragment takes over
        // the gravity setting and moves up a level, out of that body's hierarchy.
        body = o.add_component<eng::Rigidbody>();
        if (parent_body) body->set_use_gravity(parent_body->use_gravity());
        body->set_drag(0.5f);
        if (scenesettings::NP) body->set_collision_detection(eng::CollisionDetection::ContinuousSpeculative);
        body->set_angular_drag(0.5f);
        if (parent_body) o.transform().set_parent(parent->transform().parent());
    }
    const eng::vec3 centre = transform().position();
    // A loose fragment is pushed twice, 1.5 times the force in all; one still held by its own
    // joint gets the force once.
    if (!o.get_component<eng::FixedJoint>()) body->AddExplosionForce(force * 0.5f, centre, radius);
    body->AddExplosionForce(force, centre, radius);
}

eng::Seq Explosion::Forcer() {
    co_await eng::wait_game(2 * eng::time().fixed_step());
    // The loop has no exit of its own. Colliders are gathered afresh after each wait, because
    // objects found in one pulse may be gone by the next.
    for (;;) {
        float p = Hit * eng::clamp(std::sqrt(eng::time().delta() * 50), 0.5f, 2.f);
        if (scenesettings::type == -1) p *= 4;
        if (Hit < 0) p *= 6 * std::sqrt(expansion());
        const eng::vec3 centre = transform().position();
        for (eng::Collider* c : colliders_within(scene(), centre, Hit > 0 ? radius * 1.8f : radius))
            if (auto* body = c->object()->get_component<eng::Rigidbody>()) body->AddExplosionForce(p, centre, radius);
        co_await eng::wait_game(3 * eng::time().fixed_step());
    }
}

eng::Seq Explosion::Dester() {
    co_await eng::wait_game(2 * eng::time().fixed_step());
    for (;;) {
        const eng::vec3 centre = transform().position();
        // Update does not break blocks when Hit is negative, so this sweep does. Blocks caught by
        // an earlier sweep return at once from blasted.
        for (eng::Collider* c : colliders_within(scene(), centre, radius))
            if (auto* block = c->object()->get_component<Destructer>()) {
                block->blasted(centre, radius);
            }
        co_await eng::wait_game(5 * eng::time().fixed_step());
    }
}

}  // namespace game
