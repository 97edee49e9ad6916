#pragma once
// A destructible building block: welds itself to its neighbours while the level starts,
// then takes collision damage and breaks into one of its fragment sets.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/destruction/Debrie.h"

namespace eng {
class Object;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class DebrieSet;

class Destructer final : public eng::Component {
public:
    int joinType = 0;                             // material class: -1 never joins, 0 stone, 1 wood, 9 any
    float hp = 10;                                // hit points
    float tensity = 1;                            // ground anchoring strength
    bool earthed = false;                         // may weld itself to the ground while joining
    std::vector<Debrie> debs = std::vector<Debrie>(3);  // fragment sets by detail level

    void Start() override;
    void OnCollisionEnter(const eng::Collision& c) override;

    // Replaces the block by one of its fragment sets. `force` changes nothing; callers pass false.
    // When the frame has made its share of fragments the block stays whole and breaks in a later
    // frame (game/destruction/break_queue.h).
    void Dead(bool force);
    // Dead from a blast at `centre` reaching `radius`: its pieces within the blast stop joining at
    // once, and waiting blocks nearer the blast break first.
    void blasted(const eng::vec3& centre, float radius);
    // Makes the pieces of a block that waited its turn; for the break queue.
    void break_waiting();

    // Welds this block to `other` as their first contact in the joining phase would: to a block
    // its join rules accept, or to the ground ("Finish") when earthed. False when the rules refuse.
    // For maps whose touching blocks are known before they touch (game/maps/map_build.h).
    bool weld_to(eng::Object& other);
    // Ends the joining phase now rather than at its scheduled time.
    void end_joining();

    // Read-only views for explosions, dumps and tests.
    bool destroyed() const { return dest; }
    bool joining() const { return cancolid; }
    eng::vec3 added_velocity() const { return addforcer; }
    // The `debs` record the current detail level uses, or -1 when there is none.
    int chosen_record() const;
    // The fragments the last Dead made (until the end of that frame; some may be dissolving).
    const std::vector<DebrieSet*>& pieces() const { return pieces_; }

    static void describe(eng::Describe<Destructer>& d);

private:
    // Ends the joining phase; scheduled by the set-up.
    void DisColid();
    // Makes the block's body dynamic; for scene events.
    void PhysGo();

    void join(const eng::Collision& c);
    void take_damage(const eng::Collision& c);
    void break_into(eng::Object& fragment_set);
    // A template of `record`, drawn at random; null when the record has none.
    const FragmentTemplate* draw_set(int record) const;
    void turn_to_dust();

    // Dead's work once the block's turn has come; `dust_only`: past the debris budget already.
    void fall_apart(bool dust_only = false);
    // Fragments in the set a break would most likely use, to weigh it against the frame's share.
    int expected_pieces() const;
    // Fragments of the coarsest set (record 0), 0 when there is none.
    int coarsest_pieces() const;

    bool dest = false;           // destroyed already
    bool blasted_ = false;       // broken by a blast: its pieces within it stop joining
    eng::vec3 blast_centre_{0};
    float blast_radius_ = 0;
    eng::vec3 addforcer{0};      // velocity handed to the fragments by a fatal impact
    bool cancolid = true;        // joining phase active
    std::vector<DebrieSet*> pieces_;  // made by the last Dead
};

}  // namespace game
