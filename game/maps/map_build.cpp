#include "game/maps/map_build.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/scene_switches.h"

namespace game {

namespace {

// Matches the delay Destructer::Start gives its joining phase.
constexpr float kJoiningTime = 0.15f;
// What the physics world counts as two boxes touching: faces at most 1 cm apart that share a
// patch at least 1 cm wide both ways (edge and corner neighbours do not), or boxes pressed more
// than a millimetre into each other.
constexpr float kTouchGap = 0.01f;
constexpr float kTouchOverlap = 0.01f;
constexpr float kPressed = 0.001f;
// How far below a block's bottom the ground still touches it.
constexpr float kGroundGap = 0.01f;

bool mb_touching(const eng::vec3& lo_a, const eng::vec3& hi_a, const eng::vec3& lo_b, const eng::vec3& hi_b) {
    // Per axis, the gap between the boxes (negative: they overlap that much).
    const eng::vec3 gap = glm::max(lo_b - hi_a, lo_a - hi_b);
    const float widest = std::max({gap.x, gap.y, gap.z});
    if (widest >= kTouchGap) return false;
    if (widest < -kPressed) return true;
    // The contact is across the axis of the widest gap; the patch spans the other two.
    int normal = 0;
    for (int k = 1; k < 3; ++k)
        if (gap[k] > gap[normal]) normal = k;
    for (int k = 0; k < 3; ++k)
        if (k != normal && -gap[k] < kTouchOverlap) return false;
    return true;
}

}  // namespace

eng::Object* MapBuild::start(eng::Scene& scene, eng::Object& map_template, const eng::vec3& position,
                             const eng::quat& rotation, eng::Object* replaced) {
    cancel();
    replaced_ = replaced;
    fresh_ = true;
    // A small map goes at once, as a removed map does; a large one is out of sight at once and
    // its bodies go over the next frames.
    if (replaced && replaced->transform().child_count() <= kTakenDownPerFrame) drop_replaced();
    else if (replaced)
        for (const eng::Transform* t : replaced->transform().children())
            if (auto* r = t->object()->get_component<eng::MeshRenderer>()) r->set_enabled(false);
    if (plan_blocks(map_template, position, rotation)) {
        // Copied a share a frame too: the copy of a whole big map was a frame of its own.
        planned_ = true;
        eng::Object* root = scene.create_object(map_template.name());
        root->set_tag(map_template.tag());
        root->set_layer(map_template.layer());
        root->transform().set_pose(position, rotation);
        root->set_active(map_template.active_self());
        blocks_.assign(sources_.size(), nullptr);
        root_ = root;
        return root;
    }
    // The copy is made off so that none of its blocks wakes; the template's scene never runs,
    // so switching the template off for the copy calls nothing back.
    const bool was_active = map_template.active_self();
    map_template.set_active(false);
    eng::Object* root = scene.instantiate(map_template, position, rotation);
    map_template.set_active(was_active);
    for (eng::Transform* t : root->transform().children()) {
        eng::Object* block = t->object();
        if (!block->active_self()) continue;
        block->set_active(false);
        blocks_.emplace_back(block);
    }
    // Lowest first, the template's order among equals: a block comes on with what it rests on
    // and the same map builds the same way every time.
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const eng::Ref<eng::Object>& a, const eng::Ref<eng::Object>& b) {
        return a->transform().position().y < b->transform().position().y;
    });
    root->set_active(was_active);
    root_ = root;
    return root;
}

bool MapBuild::plan_blocks(eng::Object& map_template, const eng::vec3& position, const eng::quat& rotation) {
    sources_.clear();
    plan_.clear();
    // Only a bare root of plain blocks, which collapses will weld: anything else is copied whole.
    if (!collapses_on() || !map_template.components().empty() ||
        map_template.transform().local_scale() != eng::vec3(1))
        return false;
    std::vector<std::pair<eng::Object*, Plan>> parts;
    for (const eng::Transform* t : map_template.transform().children()) {
        eng::Object* b = t->object();
        if (!b->active_self()) continue;
        // A plain block: one solid box of its own, and the body Destructer::Start would give it.
        const Destructer* d = b->get_component<Destructer>();
        const auto colliders = b->get_components_in_children<eng::Collider>(true);
        const auto* box = colliders.size() == 1 ? dynamic_cast<const eng::BoxCollider*>(colliders[0]) : nullptr;
        if (!d || !box || box->object() != b || box->is_trigger() || !box->enabled() ||
            b->get_component<eng::Rigidbody>())
            return false;
        Plan p;
        p.position = position + rotation * t->local_position();
        p.rotation = rotation * t->local_rotation();
        const glm::mat3 turn = glm::mat3_cast(p.rotation);
        const eng::vec3 half = glm::abs(box->size() * t->local_scale()) * 0.5f;
        eng::vec3 reach(0);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) reach[k] += std::abs(turn[j][k]) * half[j];
        const eng::vec3 centre = p.position + p.rotation * (box->center() * t->local_scale());
        p.lo = centre - reach;
        p.hi = centre + reach;
        p.earthed = d->earthed;
        parts.emplace_back(b, p);
    }
    // Lowest first, the template's order among equals: a block comes on with what it rests on
    // and the same map builds the same way every time.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.second.position.y < b.second.position.y; });
    for (const auto& [b, p] : parts) {
        sources_.emplace_back(b);
        plan_.push_back(p);
    }
    return true;
}

void MapBuild::find_neighbours() {
    // Found once, in the first update rather than in the click that starts the build.
    if (!planned_ || touching_.size() == plan_.size()) return;
    touching_.assign(plan_.size(), {});
    if (plan_.empty()) return;
    // Sweep along the map's longest side: only boxes that overlap along it are tested.
    eng::vec3 lo(plan_[0].lo), hi(plan_[0].hi);
    for (const Plan& p : plan_) {
        lo = glm::min(lo, p.lo);
        hi = glm::max(hi, p.hi);
    }
    const eng::vec3 span = hi - lo;
    const int axis = span.x >= span.y && span.x >= span.z ? 0 : span.y >= span.z ? 1 : 2;
    std::vector<uint32_t> order(plan_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return plan_[a].lo[axis] < plan_[b].lo[axis]; });
    for (size_t k = 0; k < order.size(); ++k) {
        const Plan& a = plan_[order[k]];
        for (size_t m = k + 1; m < order.size() && plan_[order[m]].lo[axis] < a.hi[axis] + kTouchGap; ++m) {
            const Plan& b = plan_[order[m]];
            if (!mb_touching(a.lo, a.hi, b.lo, b.hi)) continue;
            touching_[order[k]].push_back(order[m]);
            touching_[order[m]].push_back(order[k]);
        }
    }
}

void MapBuild::switch_on(size_t i) {
    if (!planned_) {
        if (eng::Object* b = blocks_[i].get()) b->set_active(true);
        return;
    }
    eng::Object* root = root_.get();
    const eng::Object* source = sources_[i].get();
    if (!root || !source) return;
    eng::Object* b = root->scene().instantiate(*source, plan_[i].position, plan_[i].rotation, &root->transform());
    blocks_[i] = b;
    // The body Destructer::Start would add, made now so that it can be put to sleep before any
    // step: an awake share would wake the map and weld by contact.
    asleep_.push_back(b->add_component<eng::Rigidbody>());
    plan_[i].stage = 1;
    waiting_.push_back(i);
    ++welds_left_;
}

bool MapBuild::take_down() {
    eng::Object* old = replaced_.get();
    if (!old) return false;
    std::vector<eng::Object*> left;
    for (eng::Transform* t : old->transform().children())
        if (t->object()->active_self()) left.push_back(t->object());
    // Top first, as a building comes down.
    std::sort(left.begin(), left.end(), [](const eng::Object* a, const eng::Object* b) {
        return a->transform().position().y > b->transform().position().y;
    });
    const size_t taken = std::min(left.size(), static_cast<size_t>(kTakenDownPerFrame));
    for (size_t i = 0; i < taken; ++i) {
        left[i]->set_active(false);
        old->scene().destroy(left[i]);
    }
    if (taken == left.size()) {
        drop_replaced();
        return false;
    }
    // Blocks that rested on or were welded to those taken out woke; they go in a later frame.
    for (size_t i = taken; i < left.size(); ++i)
        if (auto* body = left[i]->get_component<eng::Rigidbody>(); body && !body->is_sleeping()) body->Sleep();
    return true;
}

void MapBuild::drop_replaced() {
    eng::Object* old = replaced_.get();
    replaced_ = nullptr;
    if (!old) return;
    old->set_active(false);
    old->scene().destroy(old);
}

void MapBuild::step(int budget) {
    drop_replaced();
    if (!building()) return;
    // Welded by contact, blocks already on wait for the ones coming now, so the pairs between
    // them weld both ways (a block whose joining never ends, without collapses, has nothing to
    // wait for).
    if (!planned_)
        for (size_t i = 0; i < next_; ++i)
            if (eng::Object* b = blocks_[i].get())
                if (auto* d = b->get_component<Destructer>(); d && d->IsInvoking("DisColid")) {
                    d->CancelInvoke("DisColid");
                    d->Invoke("DisColid", kJoiningTime);
                }
    const size_t end = std::min(blocks_.size(), next_ + static_cast<size_t>(std::max(budget, 0)));
    for (; next_ < end; ++next_) switch_on(next_);
    if (planned_) sleep_new_bodies();
    if (next_ == blocks_.size() && !planned_) {
        // The last share starts joining next frame; a step after its joining ends it sleeps.
        sleep_at_ = eng::time().frame_game() + 2 * kJoiningTime;
        next_ = 0;
        blocks_.clear();
    }
}

void MapBuild::weld_ready() {
    find_neighbours();
    // Destructer::Start draws each block's strengths (its ground hold among them) and ran since
    // the block came on; the pair rules and strengths are its own, as on a first contact.
    std::vector<size_t> now;
    std::erase_if(waiting_, [&](size_t i) {
        const eng::Object* b = blocks_[i].get();
        const Destructer* d = b ? b->get_component<Destructer>() : nullptr;
        if (!d) {
            --welds_left_;
            return true;
        }
        if (!d->started()) return false;
        now.push_back(i);
        return true;
    });
    if (now.empty()) return;
    // Which blocks are still asleep, taken before any weld: the ground queries bring the world up
    // to date, and a weld made wakes its bodies until they are put back to sleep.
    std::vector<uint8_t> still(blocks_.size(), 0);
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (plan_[i].stage > 0)
            if (const eng::Object* b = blocks_[i].get())
                if (const auto* body = b->get_component<eng::Rigidbody>()) still[i] = body->is_sleeping();
    for (const size_t i : now) {
        eng::Object* a = blocks_[i].get();
        auto* body_a = a->get_component<eng::Rigidbody>();
        for (const uint32_t j : touching_[i]) {
            // A block woken by something (a blast) welds on its contacts, as in a map made whole.
            if (plan_[j].stage != 2 || !still[i] || !still[j]) continue;
            eng::Object* b = blocks_[j].get();
            // Both blocks of a touching pair get the contact, so both weld.
            if (a->get_component<Destructer>()->weld_to(*b)) asleep_.push_back(body_a);
            if (b->get_component<Destructer>()->weld_to(*a)) asleep_.push_back(b->get_component<eng::Rigidbody>());
        }
        if (still[i] && plan_[i].earthed) weld_to_ground(i, asleep_);
        plan_[i].stage = 2;
        --welds_left_;
        if (still[i]) a->get_component<Destructer>()->end_joining();
    }
}

// The world first learns of this frame's bodies and welds, so that they sleep from the next step.
void MapBuild::sleep_new_bodies() {
    if (eng::Object* root = root_.get()) eng::PhysicsWorld::of(root->scene()).flush();
    for (eng::Rigidbody* body : asleep_) body->Sleep();
    asleep_.clear();
}

void MapBuild::weld_to_ground(size_t i, std::vector<eng::Rigidbody*>& touched) {
    eng::Object* a = blocks_[i].get();
    const Plan& p = plan_[i];
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(a->scene());
    // The bottom face's middle and corners, a little in from the edges.
    const eng::vec3 mid((p.lo.x + p.hi.x) * 0.5f, p.lo.y, (p.lo.z + p.hi.z) * 0.5f);
    const float in_x = std::min(0.02f, (p.hi.x - p.lo.x) * 0.25f), in_z = std::min(0.02f, (p.hi.z - p.lo.z) * 0.25f);
    const eng::vec3 points[] = {mid,
                                {p.lo.x + in_x, p.lo.y, p.lo.z + in_z},
                                {p.hi.x - in_x, p.lo.y, p.lo.z + in_z},
                                {p.lo.x + in_x, p.lo.y, p.hi.z - in_z},
                                {p.hi.x - in_x, p.lo.y, p.hi.z - in_z}};
    std::vector<eng::Object*> grounds;
    std::vector<eng::Collider*> found;
    for (const eng::vec3& at : points) {
        world.overlap_sphere(at, kGroundGap, eng::kAllLayers, found);
        for (eng::Collider* c : found) {
            eng::Object* g = c->object();
            if (c->is_trigger() || !g->compare_tag("Finish")) continue;
            if (std::find(grounds.begin(), grounds.end(), g) == grounds.end()) grounds.push_back(g);
        }
    }
    for (eng::Object* g : grounds)
        if (a->get_component<Destructer>()->weld_to(*g))
            if (auto* body = a->get_component<eng::Rigidbody>()) touched.push_back(body);
}

void MapBuild::update() {
    // The frame of the click has the copy's start (and a first load of its file) to carry.
    if (std::exchange(fresh_, false)) return;
    find_neighbours();
    if (take_down()) return;
    if (planned_) {
        if (!root_.get()) {
            cancel();
            return;
        }
        weld_ready();
        if (building()) {
            step();  // flushes and puts this frame's bodies to sleep
        } else if (!asleep_.empty()) {
            sleep_new_bodies();
        }
        if (!pending()) cancel();
        return;
    }
    if (building()) {
        step();
        return;
    }
    eng::Object* root = root_.get();
    if (sleep_at_ < 0 || !root) {
        sleep_at_ = -1;
        return;
    }
    if (eng::time().frame_game() < sleep_at_) return;
    std::vector<eng::Rigidbody*> bodies;
    for (eng::Transform* t : root->transform().children()) {
        const eng::Object* b = t->object();
        if (const auto* d = b->get_component<Destructer>(); d && d->IsInvoking("DisColid")) return;
        if (auto* body = b->get_component<eng::Rigidbody>(); body && !body->is_kinematic()) bodies.push_back(body);
    }
    for (eng::Rigidbody* body : bodies) body->Sleep();
    sleep_at_ = -1;
    root_ = nullptr;
}

void MapBuild::cancel() {
    drop_replaced();
    fresh_ = false;
    sleep_at_ = -1;
    root_ = nullptr;
    blocks_.clear();
    next_ = 0;
    planned_ = false;
    sources_.clear();
    plan_.clear();
    touching_.clear();
    waiting_.clear();
    asleep_.clear();
    welds_left_ = 0;
}

bool MapBuild::building() const { return root_.get() && next_ < blocks_.size() && sleep_at_ < 0; }

}  // namespace game
