#pragma once
// Removes its object a while after it was created: sounds, markers and lights of weapon effects.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class RemoveAfter final : public eng::Component {
public:
    float delay = 0;  // game seconds after creation; 0: at the end of the frame it was created in

    void Awake() override;

    static void describe(eng::Describe<RemoveAfter>& d);
};

}  // namespace game
