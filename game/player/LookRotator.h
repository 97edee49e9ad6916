#pragma once
// The view's yaw and pitch, set relative to a base orientation taken when the level starts.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Jost;

class LookRotator final : public eng::Component {
public:
    float speed = 1;               // degrees of turn per unit of input
    eng::Ref<Jost> js;             // joystick whose axes also turn the view (optional)

    void Start() override;
    void Update() override;
    // The present view becomes the new base.
    void ResetRot();
    // Turns the view: a positive x turns right, a positive y looks up.
    void RotateCam(float xInput, float yInput);
    // The joystick look step: turns with the joystick's axes at 250 degrees per second per unit.
    void RotCharW();

    float yaw() const { return angH; }
    float pitch() const { return angV; }
    static void describe(eng::Describe<LookRotator>& d);

private:
    float angH = 0;                // yaw, degrees, unbounded
    float angV = 0;                // pitch, degrees, -90..90, positive up
    eng::quat strot{1, 0, 0, 0};   // base orientation
};

}  // namespace game
