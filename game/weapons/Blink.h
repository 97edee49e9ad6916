#pragma once
// A light that blinks: the renderer on its object glows for `onTime` of every `period` seconds
// of real time (so it keeps blinking in slow motion and in a paused game).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Blink final : public eng::Component {
public:
    float period = 1;                          // seconds from one flash to the next
    float onTime = 0.2f;                       // seconds each flash lasts
    eng::vec3 glow{2.5f, 0.25f, 0.1f};         // emission while lit (linear RGB, may exceed 1)

    void Awake() override;
    void Update() override;
    // True while the light is lit at real time `t`, counted from when it was made.
    bool lit_at(double t) const;

    static void describe(eng::Describe<Blink>& d);

private:
    double born_ = 0;
    bool shown_ = false;
};

}  // namespace game
