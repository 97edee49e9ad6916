#pragma once
// Moves its object with the joystick's axes while the screen is touched.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Jost;

class JoyController final : public eng::Component {
public:
    float speed = 1;               // units per frame at full deflection, doubled (half is taken)
    eng::Ref<Jost> js;             // the joystick it reads

    void Start() override;
    void Update() override;
    // One movement step along the object's own axes, once per frame whatever the time scale.
    void MoveChar();

    eng::vec3 last_step() const { return moveVector; }
    static void describe(eng::Describe<JoyController>& d);

private:
    eng::vec3 moveVector{0};       // the last step
};

}  // namespace game
