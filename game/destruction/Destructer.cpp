/*
 * Takes a block from welding to its neighbours, through collision damage, to its replacement by
 * fragments or dust. Contacts go to join until cancolid clears, and may reach take_damage after
 * that. Impacts and blasts meet in Dead, which sets dest and then breaks the block, queues it or
 * turns it to dust; a queued block comes back through break_waiting. fall_apart picks the fragment
 * set by detail level and remaining debris budget, and break_into makes the pieces and hands on
 * material, join type and motion. Blast data must be stored before Dead runs, which reads it.
 */
#include "game/destruction/Destructer.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/ImpactSounds.h"
#include "game/destruction/break_queue.h"
#include "game/destruction/fragment_shapes.h"
#include "game/destruction/join_rules.h"
#include "game/destruction/scene_switches.h"
#include "game/settings/scenesettings.h"

namespace game {

void Debrie::describe(eng::Describe<Debrie>& d) { RUBBLE_FIELD(d, debries); }

void Destructer::describe(eng::Describe<Destructer>& d) {
    RUBBLE_FIELD(d, joinType);
    RUBBLE_FIELD(d, hp);
    RUBBLE_FIELD(d, tensity);
    RUBBLE_FIELD(d, earthed);
    RUBBLE_FIELD(d, debs);
    RUBBLE_METHOD(d, Dead);
    RUBBLE_METHOD(d, DisColid);
    RUBBLE_METHOD(d, PhysGo);
}

void Destructer::Start() {
    eng::Random& rnd = eng::random();
    // Each block rolls its own strength, so equal blocks do not all fail at the same load: hp 10
    // becomes 6 to 14.
    tensity *= rnd.range(0.6f, 1.4f);
    hp *= rnd.range(0.6f, 1.4f);
    // Shapes of every fragment set are built now, so breaking costs no shape building later.
    for (const Debrie& record : debs)
        for (const FragmentTemplate& t : record.debries)
            if (eng::Object* root = t.root.get()) warm_fragment_set(scene(), *root);

    if (!collapses_on()) {
        // Without collapses the block stays static and its joining phase never ends: only
        // explosions can destroy it.
        if (auto* body = get_component<eng::Rigidbody>()) scene().destroy(body);
        return;
    }
    auto* body = get_component<eng::Rigidbody>();
    eng::Object* parent = object()->parent();
    // A body is added only when neither the block nor its parent has one, so a block carried by
    // its parent's body gets none of its own.
    if (!body && (!parent || !parent->get_component<eng::Rigidbody>())) body = object()->add_component<eng::Rigidbody>();
    if (auto* r = get_component<eng::MeshRenderer>()) {
        const eng::MaterialRef m = r->material();
        // The name has to match in full, suffix included. Glass set to hp 10 ends between 1.2 and
        // 2.8 after the roll above.
        if (m && m->name == "Glass (Instance)") hp /= 5;
    }
    if (body && body->is_kinematic()) body->set_is_kinematic(false);
    // Blocks whose parent carries the body end their joining phase like every other block.
    Invoke("DisColid", 0.15f);
}

void Destructer::DisColid() { cancolid = false; }

void Destructer::PhysGo() {
    if (auto* body = get_component<eng::Rigidbody>()) body->set_is_kinematic(false);
}

void Destructer::OnCollisionEnter(const eng::Collision& c) {
    ImpactSounds::hit(*object(), joinType, c);
    // A contact in the joining phase can only weld, so it costs no hp. Requiring type >= 0 also
    // keeps the divisor in take_damage positive: at -1, 6 * type + 3 would be -3 and debris would
    // add hp.
    if (cancolid) join(c);
    else if (collision_damage_on() && scenesettings::type >= 0) take_damage(c);
}

void Destructer::join(const eng::Collision& c) {
    if (!collapses_on()) {
        if (auto* body = get_component<eng::Rigidbody>()) scene().destroy(body);
        return;
    }
    if (c.gameObject) weld_to(*c.gameObject);
}

bool Destructer::weld_to(eng::Object& other) {
    eng::Object* parent = object()->parent();
    if (parent && parent->get_component<eng::Rigidbody>()) return false;
    auto* other_body = other.get_component<eng::Rigidbody>();
    auto* other_block = other.get_component<Destructer>();
    float strength = 0;
    eng::Rigidbody* connect = nullptr;
    // A block-to-block weld needs both a body and a Destructer on the other side; without either
    // one, only the ground test below can still accept it.
    if (other_body && other_block) {
        if (joinType == kNeverJoins) return false;
        if (!partners(joinType, other_block->joinType, other.parent() == parent)) return false;
        // With both factors at 1, the random spread puts the breaking force between 67.5 and
        // 112.5.
        strength = hold_factor(joinType) * level_factor(scenesettings::type) * eng::random().range(0.75f, 1.25f) * 90;
        connect = other_body;
    } else if (earthed && other.compare_tag("Finish")) {
        // Once Start has rolled tensity, a set value of 1 gives a breaking force of 300 to 700.
        strength = tensity * 500;
        connect = other_body;  // null: welded to the world
    } else {
        return false;
    }
    auto* joint = object()->add_component<eng::FixedJoint>();
    joint->set_connected_body(connect);
    joint->set_break_force(strength);
    joint->set_break_torque(strength);
    return true;
}

void Destructer::end_joining() {
    CancelInvoke("DisColid");
    DisColid();
}

void Destructer::take_damage(const eng::Collision& c) {
    const int type = scenesettings::type;
    // Higher detail levels soften impacts: at speed 10, level 0 gives 12 damage and level 2 gives
    // 10. If debris struck, those become 12 / 3 = 4 and 10 / 15 = 0.67, so loose rubble hardly
    // wears a block down at fine detail.
    float damage = glm::length(c.relativeVelocity) * (1.2f - 0.1f * static_cast<float>(type));
    if (c.gameObject && c.gameObject->compare_tag("Debries")) damage /= static_cast<float>(6 * type + 3);
    else if (c.gameObject && c.gameObject->compare_tag("Finish") && joinType == kStone) damage *= 2;
    // Tiny impacts are dropped, so that resting contacts do not add up to a break.
    if (damage <= 0.1f) return;
    hp -= damage;
    if (hp <= 0) {
        // Stored before Dead, because Dead may break the block at once and break_into reads it
        // there.
        addforcer = c.relativeVelocity / 4.f;
        Dead(false);
    }
}

int Destructer::chosen_record() const {
    const int count = static_cast<int>(debs.size());
    if (count == 0) return -1;
    // With three records, level 2 uses record 1, level 1 uses record 0, and level 5 becomes 4 and
    // is then capped to record 2. With five or more records the level is the index, up to the last
    // one.
    int level = scenesettings::type;
    // Templates with fewer than five records skip a level above the lowest.
    if (level != 0 && count < 5) level -= 1;
    if (level >= count) return count - 1;
    return level < 0 ? 0 : level;
}

void Destructer::Dead(bool /*force*/) {
    if (dest || scenesettings::type == -1) return;
    // Set before the block can be queued, so that later hits and blasts on a waiting block return
    // at the top instead of queueing it again.
    dest = true;
    pieces_.clear();
    if (!break_has_room(scene(), expected_pieces())) {
        // Past the budget even with the waiting blocks' coarsest pieces, this block turns to dust
        // whenever its turn comes: now, so that it leaves the world, and the solver, at once (a
        // blast through a big map kept its whole welded remainder awake for frames).
        const int fewest = coarsest_pieces();
        // With a budget of 300, 250 live fragments, 45 promised to waiting blocks and 8 in the
        // coarsest set make 303, so the block becomes dust now.
        if (scene().count_with_tag("Debries") + waiting_pieces(scene()) + fewest > scenesettings::debris_budget) {
            fall_apart(true);
            return;
        }
        // A block broken without a blast queues at distance 0, level with one at a blast's centre.
        queue_break(scene(), *this, blasted_ ? glm::length(transform().position() - blast_centre_) : 0.f, fewest);
        return;
    }
    fall_apart();
}

void Destructer::blasted(const eng::vec3& centre, float radius) {
    // A block that is broken or waiting ignores further blasts, so the centre and radius stored
    // for it do not change while it waits.
    if (dest) return;
    blasted_ = true;
    blast_centre_ = centre;
    blast_radius_ = radius;
    Dead(false);
}

void Destructer::break_waiting() {
    // Pieces already made mean the block has had its turn, so a second call does not break it
    // again.
    if (dest && pieces_.empty()) fall_apart();
}

int Destructer::expected_pieces() const {
    const int record = chosen_record();
    if (record < 0) return 0;
    const std::vector<FragmentTemplate>& sets = debs[static_cast<size_t>(record)].debries;
    // The first set stands in for the record, because the actual one is drawn at random only in
    // fall_apart. The result is an estimate.
    const eng::Object* root = sets.empty() ? nullptr : sets.front().root.get();
    return root ? static_cast<int>(root->transform().children().size()) : 0;
}

int Destructer::coarsest_pieces() const {
    if (debs.empty() || debs.front().debries.empty()) return 0;
    const eng::Object* root = debs.front().debries.front().root.get();
    return root ? static_cast<int>(root->transform().children().size()) : 0;
}

void Destructer::fall_apart(bool dust_only) {
    // The object is only marked for removal here: the steps below still read its transform,
    // renderer and body.
    scene().destroy(object());
    ImpactSounds::broke(*object(), joinType);
    const int record = chosen_record();
    if (record < 0) {
        eng::log_warning(object()->path() + ": the block has no fragment records; removed without fragments");
        return;
    }
    const std::vector<FragmentTemplate>& sets = debs[static_cast<size_t>(record)].debries;
    if (sets.empty()) {
        eng::log_warning(object()->path() + " (" + object()->name() + "): fragment record " + std::to_string(record) +
                         " is empty; removed without fragments");
        return;
    }
    // draw_set cannot return null here, as an empty record has already returned above.
    const FragmentTemplate& chosen = *draw_set(record);
    eng::Object* root = chosen.root.get();
    if (!root) {
        eng::log_warning(object()->path() + " (" + object()->name() + "): fragment set \"" + chosen.describe_name() +
                         "\" is missing" + (chosen.error.empty() ? std::string() : " (" + chosen.error + ")") +
                         "; removed without fragments");
        return;
    }
    // Fine sets fill half the budget; coarse ones the rest, so that a big blast leaves pieces of
    // every block rather than fine pieces of a few and dust for the others.
    const auto size_of = [](const eng::Object& set) { return static_cast<int>(set.transform().children().size()); };
    const int live = scene().count_with_tag("Debries");
    const int budget = scenesettings::debris_budget;
    // With a budget of 300 and 100 live fragments, a set of 60 makes 160, over the half of 150, so
    // a coarse set is drawn; with 8 pieces that makes 108, which fits the full budget. A block
    // already at record 0 keeps its set and only has to meet the full budget.
    if (dust_only || live + size_of(*root) > budget / 2) {
        const FragmentTemplate* coarse = record > 0 ? draw_set(0) : nullptr;
        eng::Object* coarse_root = coarse ? coarse->root.get() : root;
        if (dust_only || !coarse_root || live + size_of(*coarse_root) > budget) {
            turn_to_dust();
            return;
        }
        root = coarse_root;
    }
    break_into(*root);
    // Counted after break_into, so the frame is charged with the pieces really made and not with
    // the estimate used in Dead.
    count_pieces(scene(), static_cast<int>(pieces_.size()));
    // The blast reaches these pieces as it reaches any fragment: they stop joining now, before
    // the next step's contacts would weld them to each other.
    if (blasted_)
        for (DebrieSet* piece : pieces_)
            if (glm::length(piece->transform().position() - blast_centre_) <= blast_radius_) piece->stop_joining();
}

const FragmentTemplate* Destructer::draw_set(int record) const {
    const std::vector<FragmentTemplate>& sets = debs[static_cast<size_t>(record)].debries;
    if (sets.empty()) return nullptr;
    // The upper bound is exclusive: three sets give index 0, 1 or 2.
    return &sets[static_cast<size_t>(eng::random().range(0, static_cast<int>(sets.size())))];
}

void Destructer::turn_to_dust() {
    scenesettings* ss = scenesettings::SS;
    if (ss && ss->dust.size() > 1)
        if (eng::Object* dust = ss->dust[1].get()) scene().instantiate(*dust, transform().position(), eng::quat(1, 0, 0, 0));
}

void Destructer::break_into(eng::Object& fragment_set) {
    eng::Transform* parent = transform().parent();
    eng::Object* made = scene().instantiate(fragment_set, transform().position(), transform().rotation(), parent);
    // This is a copy, because set_parent in the second loop takes pieces out of the child list
    // while they are being walked.
    const std::vector<eng::Transform*> pieces = made->transform().children();
    auto* renderer = get_component<eng::MeshRenderer>();
    const eng::MaterialRef first = renderer ? renderer->sharedMaterial() : nullptr;
    for (eng::Transform* piece : pieces) {
        eng::Object* f = piece->object();
        if (first)
            if (auto* r = f->get_component<eng::MeshRenderer>()) r->set_shared_material(first);
        // Created with join type -1, so its hold factor is the level factor alone.
        auto* made_piece = f->add_component<DebrieSet>();
        made_piece->joinType = joinType;
        pieces_.push_back(made_piece);
    }
    auto* body = get_component<eng::Rigidbody>();
    const eng::vec3 v = body ? body->velocity() : eng::vec3(0);
    // Velocity is handed on only while addforcer is below 10, which means an impact slower than
    // 40. An impact at 20 gives the pieces 5 on top of the block's own velocity; one at 48 gives
    // 12, and no velocity is set at all.
    const bool moving = glm::length(addforcer) < 10;
    for (eng::Transform* piece : pieces) {
        piece->set_parent(parent);
        auto* fb = piece->object()->get_component<eng::Rigidbody>();
        if (!fb) continue;
        if (scenesettings::NP) fb->set_collision_detection(eng::CollisionDetection::ContinuousSpeculative);
        if (moving) fb->set_velocity(addforcer + v);
        if (body) fb->set_use_gravity(body->use_gravity());
    }
    // The emptied root goes last, after its pieces have moved to the block's parent; pieces still
    // under it would be removed with it.
    scene().destroy(made);
}

}  // namespace game
