#pragma once
// Which collider pairs touch or overlap, step to step, and the messages that follow (engine internal).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/collision.h"

namespace eng {

class BodyPairDispatcher;
class Collider;

// Gathers after a step (reading Bullet's manifolds), sends after the step; never from inside it.
class ContactTracker {
public:
    // Manifolds come from `dispatcher`, which keeps each one's pair for the next step.
    explicit ContactTracker(BodyPairDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    // Compares this step's manifolds (those of awake bodies, and of triggers) with the pairs known
    // so far and queues Enter/Stay/Exit. Pairs that fell asleep are kept without messages.
    void gather(const std::vector<btPersistentManifold*>& solved, const std::vector<btPersistentManifold*>& triggers,
                int64_t step);
    // Sends the queued messages; components removed by an earlier message are skipped.
    void dispatch();
    // Touching or overlapping pairs known now.
    size_t pair_count() const { return index_.size(); }

private:
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct PairKey {
        uint64_t a, b;  // collider serials, a < b
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9e3779b97f4a7c15ull ^ k.b); }
    };
    struct Pair {
        PairKey key;
        bool live = false;   // false: a free slot
        Ref<Collider> a, b;  // a has the smaller serial
        int64_t seen = -1;   // last step the pair touched
        int event = -1;      // its event in this step's list, -1 if none
        bool trigger = false;
    };
    struct Event {
        Phase phase;
        bool trigger;
        Ref<Collider> a, b;
        vec3 velocity_a{0}, velocity_b{0};  // of their bodies before the solver, m/s
        vec3 impulse{0};                    // on a, N s
        uint32_t first_point = 0, point_count = 0;
    };

    void add_points(Event& e, const btPersistentManifold& m, bool a_is_body0, Collider* ca, Collider* cb);
    void take(const btPersistentManifold& m, int64_t step);
    void sweep_dead();
    uint32_t pair_for(const PairKey& key, bool& fresh);
    void forget(uint32_t slot);
    void send(const Event& e, bool to_a);

    BodyPairDispatcher& dispatcher_;
    // Known pairs in slots that keep their place; the index finds a pair met in a new manifold,
    // the dispatcher's tag the one of a manifold seen before.
    std::vector<Pair> pairs_;
    std::vector<uint32_t> free_;
    std::unordered_map<PairKey, uint32_t, PairHash> index_;
    std::vector<uint32_t> awake_;       // pairs met in the last step
    std::vector<uint32_t> awake_next_;  // scratch: pairs met in this step
    int64_t last_sweep_ = 0;
    std::vector<Event> events_;
    std::vector<ContactPoint> points_;  // as seen from each event's `a`
    std::vector<Event> sending_;
    std::vector<ContactPoint> sending_points_;
    Collision scratch_;
};

}  // namespace eng
