#pragma once
// The placement ghost's validity: invalid while it overlaps anything but the ground and attach
// faces, valid again when the overlap ends, or soon after it was last seen if no end is reported.
#include <string>

#include "engine/core/component.h"

namespace eng {
class Collider;
template <class T>
class Describe;
}  // namespace eng

namespace game {

// Game seconds without a seen overlap after which the checker calls the ghost valid again.
inline constexpr float kOverlapForgetTime = 0.1f;
// Real seconds between the checker's looks.
inline constexpr float kCheckerPeriod = 0.15f;

// Colliders tagged "Finish" (ground) or "Build" (attach faces) never make the ghost invalid.
bool ghost_may_touch(const std::string& tag);
// The checker's rule: valid again once `now` is at least kOverlapForgetTime past `lastcheck`.
bool overlap_forgotten(double now, float lastcheck);

class Placable final : public eng::Component {
public:
    bool canbuild = true;  // the ghost may stand here
    float lastcheck = 0;   // game time an offending overlap was last seen

    // Shrinks the ghost's collider so touching neighbours is no overlap, then starts Checker.
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void describe(eng::Describe<Placable>& d);

private:
    eng::Seq Checker();
};

}  // namespace game
