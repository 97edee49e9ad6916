#pragma once
// One push along a launched ball's forward axis, then the behaviour removes itself.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Baller final : public eng::Component {
public:
    int force = 100;  // push strength

    void Start() override;

    // The time scale the push is divided by: the current one, or at time scale 0 the one the
    // physics step was last set for.
    static float push_scale();

    static void describe(eng::Describe<Baller>& d);
};

}  // namespace game
