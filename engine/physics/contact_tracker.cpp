/*
 * Turns Bullet's contact manifolds into Enter, Stay and Exit messages in two stages. gather runs
 * each manifold through take, which finds the collider pairs in it, looks up or makes their slot
 * in pairs_, and queues an event with its points when a component handles that phase. Pairs met in
 * the last step but not in this one then get their Exit or are kept as asleep. dispatch later
 * sends each queued event to both sides. gather starts by clearing the queue, so events not
 * dispatched before the next gather are lost.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/physics/backends.h"
#include "engine/physics/body_pair_dispatcher.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {

// Bits that no component of the object handles make this false, and so does a null object.
bool object_wants(const Object* o, uint32_t bit) {
    if (!o) return false;
    for (const auto& c : o->components())
        if (c->callbacks_() & bit) return true;
    return false;
}

// The columns follow the order of Phase, so that enum must keep Enter 0, Stay 1, Exit 2. A
// trigger's Exit reads kBits[1][2], which is kTriggerExit.
uint32_t callback_bit(bool trigger, int phase) {
    static constexpr uint32_t kBits[2][3] = {{kCollisionEnter, kCollisionStay, kCollisionExit},
                                             {kTriggerEnter, kTriggerStay, kTriggerExit}};
    return kBits[trigger ? 1 : 0][phase];
}

// Messages go to the collider's object and to its body's object. Only phases someone handles are
// queued: the pairs of a standing building touch every step, and nothing listens to their Stay.
bool wants(Collider* c, uint32_t bit) {
    // The body's object is looked at only when it is a different one, the same two targets that
    // send uses.
    if (object_wants(c->object(), bit)) return true;
    const ColliderBackend* b = c->backend_();
    return b && b->owner && b->owner->object() != c->object() && object_wants(b->owner->object(), bit);
}

// The velocity noted before solving counts only if it was noted in this very step; otherwise the
// body's current one is used. A collider without a body reports zero.
vec3 velocity_before(const CollisionRecord* r, int64_t step) {
    const BodyBackend* b = r->body_backend;
    if (!b || !b->body) return vec3(0);
    return to_glm(b->pre_step == step ? b->pre_velocity : b->body->getLinearVelocity());
}

// Still the same collider in the world as when the pair was made (not disabled, moved or removed).
bool same_collider(const Ref<Collider>& r, uint64_t serial) {
    const Collider* c = r.get();
    return c && c->backend_() && c->backend_()->serial == serial && c->backend_()->in_world;
}

// Is the collision object this collider lives in awake (static ones never are)?
bool awake_object(const Collider* c) {
    const ColliderBackend* b = c->backend_();
    if (!b) return false;
    // A collider with its own collision object answers for itself; the others are as awake as the
    // body that owns them.
    if (b->object) return b->object->isActive() && !b->object->isStaticObject();
    const BodyBackend* body = b->owner ? b->owner->backend_() : nullptr;
    return body && body->body && body->body->isActive();
}

}  // namespace

// Appends the points of one manifold that belong to the pair (ca, cb) to the event and sums their
// impulse. One manifold of a compound body can hold points of several pairs, hence the filter on
// both colliders.
void ContactTracker::add_points(Event& e, const btPersistentManifold& m, bool a_is_body0, Collider* ca, Collider* cb) {
    // Points of one event stay together; a pair met again in a later manifold moves its points up.
    if (e.point_count && e.first_point + e.point_count != points_.size()) {
        // Say the event has points 0 and 1 and another event has since added 2 to 4. The two are
        // copied to 5 and 6, first_point becomes 5, and new points follow from 7. The old copies
        // stay behind unused until the list is cleared.
        const size_t from = e.first_point;
        e.first_point = static_cast<uint32_t>(points_.size());
        for (uint32_t i = 0; i < e.point_count; ++i) points_.push_back(points_[from + i]);
    }
    if (!e.point_count) e.first_point = static_cast<uint32_t>(points_.size());
    const auto* r0 = static_cast<const CollisionRecord*>(m.getBody0()->getUserPointer());
    const auto* r1 = static_cast<const CollisionRecord*>(m.getBody1()->getUserPointer());
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        Collider* c0 = r0->collider_at(p.m_index0);
        Collider* c1 = r1->collider_at(p.m_index1);
        if (a_is_body0 ? (c0 != ca || c1 != cb) : (c1 != ca || c0 != cb)) continue;
        // Bullet keeps points that are still a little apart (positive distance). They don't count
        // as an overlap for a trigger, but a collision keeps them with a positive separation.
        if (e.trigger && p.getDistance() > 0) continue;
        // Bullet's normal points from body 1 towards body 0.
        const vec3 n = to_glm(p.m_normalWorldOnB) * (a_is_body0 ? 1.f : -1.f);
        // After the sign above, the normal points from b towards a whichever body Bullet put
        // first, so the summed impulse is the one acting on a.
        ContactPoint cp;
        cp.point = to_glm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        cp.normal = n;
        cp.separation = p.getDistance();
        points_.push_back(cp);
        ++e.point_count;
        e.impulse += n * p.getAppliedImpulse();
    }
}

// Reads one manifold: finds its collider pairs, marks each as seen in this step, and queues an
// event the first time a pair turns up in the step.
void ContactTracker::take(const btPersistentManifold& mf, int64_t step) {
    const btPersistentManifold* m = &mf;
    const int n = m->getNumContacts();
    // A manifold can outlive its last point. Leaving here keeps its pair unseen, which is what
    // lets gather find that it parted.
    if (!n) return;
    const auto* r0 = static_cast<const CollisionRecord*>(m->getBody0()->getUserPointer());
    const auto* r1 = static_cast<const CollisionRecord*>(m->getBody1()->getUserPointer());
    if (!r0 || !r1) return;
    const bool trigger = r0->trigger || r1->trigger;
    // A body's own trigger touching the body says nothing.
    if (trigger && r0->body && r0->body == r1->body) return;
    // Two colliders that aren't dynamic make no collision messages; only a trigger reports them.
    if (!trigger && !r0->dynamic && !r1->dynamic) return;

    // The collider pairs of this manifold (a compound body has one collider per child).
    std::pair<Collider*, Collider*> found[4];
    // Bullet keeps at most four points in a manifold, so four places are enough for its distinct
    // pairs.
    int found_count = 0;
    for (int k = 0; k < n; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (trigger && p.getDistance() > 0) continue;
        std::pair<Collider*, Collider*> cc{r0->collider_at(p.m_index0), r1->collider_at(p.m_index1)};
        if (!cc.first || !cc.second) continue;
        if (std::find(found, found + found_count, cc) == found + found_count && found_count < 4) found[found_count++] = cc;
        // Without children on either side every point names the same two colliders, so one usable
        // point settles it.
        if (!r0->children && !r1->children) break;
    }
    const bool single = !r0->children && !r1->children;
    for (int k = 0; k < found_count; ++k) {
        Collider* c0 = found[k].first;
        Collider* c1 = found[k].second;
        const ColliderBackend* b0 = c0->backend_();
        const ColliderBackend* b1 = c1->backend_();
        if (!b0 || !b1) continue;
        // Ordering by serial gives a pair the same key and the same a and b even if Bullet swaps
        // the bodies. With serials 12 on body 0 and 7 on body 1, a_is_0 is false, a is the
        // collider with 7 and the key is {7, 12}.
        const bool a_is_0 = b0->serial < b1->serial;
        Collider* ca = a_is_0 ? c0 : c1;
        Collider* cb = a_is_0 ? c1 : c0;
        const PairKey key{std::min(b0->serial, b1->serial), std::max(b0->serial, b1->serial)};
        // A manifold of two single colliders holds one pair for its whole life.
        uint32_t slot = single ? dispatcher_.tag(*m) : BodyPairDispatcher::kNoTag;
        bool fresh = false;
        // The tag is only a hint: its slot may have been freed, or reused for another pair, since
        // it was set. Live and key together prove it; if they fail, the index decides and the
        // manifold is tagged again.
        if (slot >= pairs_.size() || !pairs_[slot].live || !(pairs_[slot].key == key)) {
            slot = pair_for(key, fresh);
            if (single) dispatcher_.set_tag(*m, slot);
        }
        // Taken only after pair_for, which can grow pairs_ and move every element.
        Pair& pair = pairs_[slot];
        if (fresh) {
            pair.a = Ref<Collider>(ca);
            pair.b = Ref<Collider>(cb);
        }
        pair.trigger = trigger;
        // A pair can appear in several manifolds of one step. Only the first makes an event and an
        // entry in awake_next_; later ones just add their points. The old event index pointed into
        // an earlier list, so it is reset here.
        if (pair.seen != step) {
            pair.seen = step;
            pair.event = -1;
            awake_next_.push_back(slot);
            const Phase phase = fresh ? Phase::Enter : Phase::Stay;
            const uint32_t bit = callback_bit(trigger, static_cast<int>(phase));
            // With no listener the pair is still tracked, but event stays -1 and its points aren't
            // copied.
            if (wants(ca, bit) || wants(cb, bit)) {
                Event e;
                e.phase = phase;
                e.trigger = trigger;
                e.a = pair.a;
                e.b = pair.b;
                e.velocity_a = velocity_before(a_is_0 ? r0 : r1, step);
                e.velocity_b = velocity_before(a_is_0 ? r1 : r0, step);
                pair.event = static_cast<int>(events_.size());
                events_.push_back(std::move(e));
            }
        }
        if (pair.event >= 0) add_points(events_[static_cast<size_t>(pair.event)], *m, a_is_0, ca, cb);
    }
}

void ContactTracker::gather(const std::vector<btPersistentManifold*>& solved,
                            const std::vector<btPersistentManifold*>& triggers, int64_t step) {
    events_.clear();
    points_.clear();
    awake_next_.clear();
    for (const btPersistentManifold* m : solved) take(*m, step);
    for (const btPersistentManifold* m : triggers) take(*m, step);
    // Pairs met last step but not now: parted, asleep, or one collider left the world.
    for (const uint32_t slot : awake_) {
        Pair& p = pairs_[slot];
        // A slot can be free here because sweep_dead ran after the list was made. If it was reused
        // in this step, seen equals step and it is skipped as well.
        if (!p.live || p.seen == step) continue;
        const bool a_ok = same_collider(p.a, p.key.a);
        const bool b_ok = same_collider(p.b, p.key.b);
        // Both sides asleep or static: the pair leaves the awake list but stays in the index. When
        // it is met again it isn't fresh, so it goes on with Stay instead of a second Enter.
        if (a_ok && b_ok && !p.trigger && !awake_object(p.a.get()) && !awake_object(p.b.get())) continue;
        const uint32_t exit_bit = callback_bit(p.trigger, static_cast<int>(Phase::Exit));
        // An Exit needs both colliders still in place; otherwise the pair is forgotten without a
        // message. Exit events carry no points, and their velocities and impulse stay zero.
        if (a_ok && b_ok && (wants(p.a.get(), exit_bit) || wants(p.b.get(), exit_bit))) {
            Event e;
            e.phase = Phase::Exit;
            e.trigger = p.trigger;
            e.a = p.a;
            e.b = p.b;
            events_.push_back(std::move(e));
        }
        forget(slot);
    }
    awake_.swap(awake_next_);
    // Now and then, forget sleeping pairs whose colliders have gone.
    if (step - last_sweep_ >= 1024) {
        // Sleeping pairs are not in awake_, so the loop above never looks at them and only this
        // sweep frees their slots.
        last_sweep_ = step;
        sweep_dead();
    }
}

void ContactTracker::sweep_dead() {
    for (uint32_t slot = 0; slot < pairs_.size(); ++slot) {
        const Pair& p = pairs_[slot];
        if (p.live && (!same_collider(p.a, p.key.a) || !same_collider(p.b, p.key.b))) forget(slot);
    }
}

uint32_t ContactTracker::pair_for(const PairKey& key, bool& fresh) {
    // One lookup both finds and inserts. The 0 is a placeholder, replaced once the slot is known.
    auto [it, added] = index_.try_emplace(key, 0);
    fresh = added;
    if (!added) return it->second;
    uint32_t slot;
    if (free_.empty()) {
        slot = static_cast<uint32_t>(pairs_.size());
        pairs_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    pairs_[slot] = Pair{};
    pairs_[slot].key = key;
    pairs_[slot].live = true;
    it->second = slot;
    return slot;
}

void ContactTracker::forget(uint32_t slot) {
    Pair& p = pairs_[slot];
    // The index entry has to go first, since resetting the pair wipes the key. The slot itself
    // stays in pairs_, so the numbers of the other slots don't change.
    index_.erase(p.key);
    p = Pair{};
    free_.push_back(slot);
}

// Delivers one event to one side; dispatch calls it once for each. The colliders are looked up
// again here because an earlier message may have removed one.
void ContactTracker::send(const Event& e, bool to_a) {
    Collider* self = to_a ? e.a.get() : e.b.get();
    Collider* other = to_a ? e.b.get() : e.a.get();
    if (!self || !other) return;
    Object* self_object = self->object();
    if (!self_object || !self_object->active_in_hierarchy()) return;
    Rigidbody* self_body = self->backend_() ? self->backend_()->owner : nullptr;
    // The body's object is added only if it differs from the collider's, so no component hears the
    // same event twice.
    Object* targets[2] = {self_object, self_body && self_body->object() != self_object ? self_body->object() : nullptr};
    const uint32_t bit = callback_bit(e.trigger, static_cast<int>(e.phase));

    if (e.trigger) {
        for (Object* o : targets) {
            if (!o) continue;
            Ref<Collider> other_ref(other);
            const auto& comps = o->components();
            // Checked before every call, as a handler may destroy the other collider. Indexing
            // with a fresh size also copes with handlers that add or remove components.
            for (size_t i = 0; i < comps.size() && other_ref; ++i) {
                Component* c = comps[i].get();
                if (!(c->callbacks_() & bit)) continue;
                if (e.phase == Phase::Enter) c->OnTriggerEnter(*other);
                else if (e.phase == Phase::Stay) c->OnTriggerStay(*other);
                else c->OnTriggerExit(*other);
            }
        }
        return;
    }

    // One Collision is reused to keep its contact storage, so its contents last only until the
    // next collision is sent.
    Collision& col = scratch_;
    col.collider = other;
    col.rigidbody = other->backend_() ? other->backend_()->owner : nullptr;
    col.gameObject = other->object();
    // The other's velocity minus one's own: with a at 3 m/s and b at -1 m/s along x, a is told -4
    // and b is told 4. Impulse and normals are stored as seen from a and are flipped for b.
    col.relativeVelocity = to_a ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
    col.impulse = to_a ? e.impulse : -e.impulse;
    col.contacts.clear();
    for (uint32_t i = 0; i < e.point_count; ++i) {
        ContactPoint p = sending_points_[e.first_point + i];
        if (!to_a) p.normal = -p.normal;
        col.contacts.push_back(p);
    }
    for (Object* o : targets) {
        if (!o) continue;
        const auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!(c->callbacks_() & bit)) continue;
            if (e.phase == Phase::Enter) c->OnCollisionEnter(col);
            else if (e.phase == Phase::Stay) c->OnCollisionStay(col);
            else c->OnCollisionExit(col);
        }
    }
}

void ContactTracker::dispatch() {
    // Both lists are swapped together because first_point indexes the points. Handlers then run
    // over lists that a new gather would not touch.
    sending_.swap(events_);
    sending_points_.swap(points_);
    events_.clear();
    points_.clear();
    for (const Event& e : sending_) {
        send(e, true);
        send(e, false);
    }
    sending_.clear();
    sending_points_.clear();
}

}  // namespace eng
