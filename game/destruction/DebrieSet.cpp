/*
 * Runs one piece of debris from waking to removal. On waking the piece may be thinned out by the
 * debris setting, then gets a body, a mass and a hold strength that later joints multiply
 * together. While cancolid is on, contacts go to join, which ties the piece to neighbours with
 * breakable joints; a timer from Start or from a lost contact ends that phase. From then on,
 * touching an object tagged Finish releases the piece's own joints.
 */
#include "game/destruction/DebrieSet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/ImpactSounds.h"
#include "game/destruction/join_rules.h"
#include "game/destruction/scene_switches.h"
#include "game/settings/scenesettings.h"

namespace game {

namespace {

// Largest extent of the piece's own mesh collider (m), or 0 when it has none.
float piece_size(const eng::Object& o) {
    const auto* collider = o.get_component<eng::MeshCollider>();
    if (!collider || !collider->shared_mesh()) return 0;
    const eng::Mesh& mesh = *collider->shared_mesh();
    // The absolute value keeps a mirrored (negative) scale from giving a negative extent.
    const eng::vec3 e = (mesh.bounds_max - mesh.bounds_min) * glm::abs(o.transform().lossy_scale());
    return std::max({e.x, e.y, e.z});
}

}  // namespace

void DebrieSet::describe(eng::Describe<DebrieSet>& d) {
    RUBBLE_FIELD(d, rand);
    RUBBLE_FIELD(d, joinType);
    RUBBLE_FIELD(d, cancolid);
    RUBBLE_METHOD(d, Dimolished);
    RUBBLE_METHOD(d, DisColid);
}

float DebrieSet::mass_for(int type) {
    const int level = type < 0 ? 0 : type;
    // Level 0 gives sqrt(1/2), about 0.71, level 1 gives 0.5 and level 7 gives 0.25; negative
    // levels count as 0.
    return std::sqrt(1.f / (static_cast<float>(level + 1) * 2.f));
}

void DebrieSet::Awake() {
    Dissolver();
    auto* body = get_component<eng::Rigidbody>();
    if (!body) body = object()->add_component<eng::Rigidbody>();
    mlt = mass_for(scenesettings::type);
    body->set_mass(mlt);
    const float size = piece_size(*object());
    small_ = size > 0 && size < kFineDebrisSize;
    // A small piece that can still join is not marked as fine debris yet; stop_joining does it
    // once the phase ends.
    body->set_fine_debris(small_ && !cancolid);
    if (joinType == kStone) cf = scenesettings::StoneHoldForce;
    else if (joinType == kJoinsAny) cf = scenesettings::AllHoldForce;
    else if (joinType == kWood) cf = scenesettings::WoodHoldForce;
    cf *= level_factor(scenesettings::type);
}

void DebrieSet::Dissolver() {
    const int d = scenesettings::debries;
    if (d == 10) return;
    if (d == 0) {
        Dimolished();
        return;
    }
    if (d >= rand) return;
    // With d = 7 and rand = 9, a roll of 5 keeps the piece and a roll of 8 removes it. Lowering
    // rand to d makes a later call with the same setting return above without a second roll.
    if (d >= eng::random().range(0, 10)) {
        rand = d;
        return;
    }
    Dimolished();
}

void DebrieSet::Start() {
    // 0.2 s of real time, whatever the game speed.
    if (cancolid) Invoke("DisColid", 0.2f * eng::time().scale());
}

void DebrieSet::DisColid() { stop_joining(); }

void DebrieSet::stop_joining() {
    cancolid = false;
    if (small_)
        if (auto* body = get_component<eng::Rigidbody>()) body->set_fine_debris(true);
}

void DebrieSet::OnCollisionExit(const eng::Collision&) {
    // May overlap the timer from Start; stop_joining gives the same result when run twice.
    if (cancolid) Invoke("DisColid", 0.1f * eng::time().scale());
}

void DebrieSet::OnCollisionEnter(const eng::Collision& c) {
    ImpactSounds::hit(*object(), joinType, c);
    if (cancolid) {
        join(c);
        return;
    }
    if (!c.gameObject || !c.gameObject->compare_tag("Finish")) return;
    // Touching the ground lets go of one joint per contact.
    for (const auto& comp : object()->components()) {
        auto* joint = dynamic_cast<eng::FixedJoint*>(comp.get());
        if (!joint || !joint->enabled() || joint->broken()) continue;
        // Disabled before it is destroyed, so another contact skips this joint and releases the
        // next one.
        joint->set_enabled(false);
        scene().destroy(joint);
        return;
    }
}

void DebrieSet::join(const eng::Collision& c) {
    if (!collapses_on()) {
        if (auto* body = get_component<eng::Rigidbody>()) scene().destroy(body);
        return;
    }
    eng::Object* parent = object()->parent();
    if (parent && parent->get_component<eng::Rigidbody>()) return;
    eng::Object* other = c.gameObject;
    if (!other || joinType == kNeverJoins) return;
    auto* other_body = other->get_component<eng::Rigidbody>();
    if (!other_body) return;
    auto* other_piece = other->get_component<DebrieSet>();
    // Looked up only when there is no debris piece, so past the next check exactly one of the two
    // pointers is set.
    auto* other_block = other_piece ? nullptr : other->get_component<Destructer>();
    if (!other_piece && !other_block) return;
    const int other_type = other_piece ? other_piece->joinType : other_block->joinType;
    if (!partners(joinType, other_type, other->parent() == parent)) return;
    const float lo = other_piece ? 0.25f : 0.7f;
    const float hi = other_piece ? 2.f : 1.3f;
    // With cf = 1 and mlt = 0.5, a joint to a piece breaks at 3.75 to 30, one to a block at 28 to
    // 52. Force and torque are rolled separately.
    const float base = (other_piece ? 30.f : 80.f) * cf * mlt;
    eng::Random& rnd = eng::random();
    auto* joint = object()->add_component<eng::FixedJoint>();
    joint->set_connected_body(other_body);
    joint->set_break_force(rnd.range(lo, hi) * base);
    joint->set_break_torque(rnd.range(lo, hi) * base);
}

void DebrieSet::Dimolished() {
    scenesettings* ss = scenesettings::SS;
    // The dust used is entry 1, so the list needs two entries; without it the piece goes without
    // dust.
    if (ss && ss->dust.size() > 1)
        if (eng::Object* dust = ss->dust[1].get()) scene().instantiate(*dust, transform().position(), eng::quat(1, 0, 0, 0));
    scene().destroy(object());
}

}  // namespace game
