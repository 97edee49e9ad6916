#pragma once
// An explosion: grows to its radius, destroys the blocks inside it, thins and pushes the
// fragments and pushes every other body; a negative power pulls and destroys at intervals.
#include <array>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Explosion final : public eng::Component {
public:
    float Hit = 0;             // power; negative pulls. Scaled by the level's ExplMult at the start
    float distance = 0;        // full radius, world units
    float duration = 0;        // lifetime, game seconds
    float maxRadTime = 0.1f;   // expansion time unit, game seconds: full radius after maxRadTime / 2.4

    void Start() override;
    void Update() override;

    // Read-only views for tests and dumps.
    float current_radius() const { return radius; }
    const std::array<bool, 20>& removal_table() const { return destrb; }
    int removal_cursor() const { return objcts; }
    // False when the values were not numbers and the explosion does nothing.
    bool live() const { return live_; }

    static void describe(eng::Describe<Explosion>& d);

private:
    // Stronger, wider force pulses every three physics steps.
    eng::Seq Forcer();
    // A pulling explosion's destruction, every five physics steps.
    eng::Seq Dester();
    // Ground effects: dust and debris bursts, and craters when terrain deformation is on.
    // They live in explosion_ground.cpp, beside the terrain side they call.
    eng::Seq TerCheck();
    eng::Seq TerDeformer();

    // Game seconds since the start, and the same in expansion units.
    float elapsed() const;
    float expansion() const;
    void fill_removal_table();
    void hit_fragment(eng::Object& fragment, float force);

    float radius = 0;                 // current radius
    double startTime = 0;             // game time at the start
    std::array<bool, 20> destrb{};    // removal table for fragments, filled at the start
    int killchance = 10;              // debris retention captured at the start
    int objcts = 0;                   // cursor into destrb
    bool live_ = true;
};

}  // namespace game
