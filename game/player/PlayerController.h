#pragma once
// Shows the tutorial overlay until the player has dismissed it once.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Object;
}  // namespace eng

namespace game {

class PlayerController final : public eng::Component {
public:
    eng::Ref<eng::Object> tutor;   // the tutorial overlay

    void Awake() override;
    // Remembers that the tutorial was dismissed; the overlay's closing control calls it.
    void TutorEnd();

    static void describe(eng::Describe<PlayerController>& d);
};

}  // namespace game
