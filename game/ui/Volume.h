#pragma once
// On sound templates: the effects volume at creation, and a pitch that follows the game speed.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class AudioSource;
}  // namespace eng

namespace game {

class Volume final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> AS;   // the sound's source

    void Awake() override;
    void Update() override;

    static void describe(eng::Describe<Volume>& d);
};

}  // namespace game
