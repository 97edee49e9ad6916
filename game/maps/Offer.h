#pragma once
// The level's boundary volume: the player who leaves the playing area is put back above it,
// anything else that gets there is removed.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Offer final : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider& other) override;
    static void describe(eng::Describe<Offer>& d);
};

}  // namespace game
