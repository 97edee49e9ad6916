#pragma once
// Gives one audio source the music volume when the scene starts.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class AudioSource;
}  // namespace eng

namespace game {

class MusVolume final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> AS;   // the music source; the one on this object when unset

    void Awake() override;
    void Start() override;

    static void describe(eng::Describe<MusVolume>& d);
};

}  // namespace game
