#pragma once
// A debris fragment: kept or dissolved by the retention setting, a light dynamic body that
// briefly welds itself to what it touches, and lets go of its joint on the ground.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class DebrieSet final : public eng::Component {
public:
    int rand = 10;           // retention mark: lowest retention setting this fragment was kept at
    int joinType = -1;       // material class as for blocks; -1 never joins
    bool cancolid = true;    // joining phase active

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnCollisionExit(const eng::Collision& c) override;

    // Replaces the fragment by a small dust puff.
    void Dimolished();
    // Ends the joining phase now (a blast reached the piece); a small piece becomes fine debris.
    void stop_joining();

    // Read-only views for tests and dumps.
    float mass_factor() const { return mlt; }
    float hold() const { return cf; }

    // Fragment mass at a detail level: sqrt(1 / ((type + 1) * 2)); level -1 weighs as level 0.
    static float mass_for(int type);

    // Pieces whose collider is smaller than this (m, largest extent) are fine debris
    // (eng::Rigidbody::fine_debris) once they stop joining: most detail-5 pieces of a cube, none
    // of a coarse set. While joining they touch, and weld to, each other as before.
    static constexpr float kFineDebrisSize = 0.55f;

    static void describe(eng::Describe<DebrieSet>& d);

private:
    void DisColid();
    // Retention check: keeps the fragment, or dissolves it in dust.
    void Dissolver();
    void join(const eng::Collision& c);

    float mlt = 1;   // mass, also a factor of joint strength
    float cf = 1;    // hold factor of joint strength
    bool small_ = false;  // under kFineDebrisSize
};

}  // namespace game
