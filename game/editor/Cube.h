#pragma once
// The spawn guard of an edit block: for 0.2 s of real time after the block appears, debris
// entering its trigger removes the block (a block placed into falling rubble does not stay).
#include "engine/core/component.h"

namespace eng {
class Collider;
template <class T>
class Describe;
}  // namespace eng

namespace game {

// Real seconds a new edit block stays guarded.
inline constexpr float kSpawnGuardTime = 0.2f;

class Cube final : public eng::Component {
public:
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    static void describe(eng::Describe<Cube>& d);

private:
    eng::Seq Guard();
    bool acted_ = false;  // the block is gone already: later fragments of the same step do nothing
};

}  // namespace game
