#pragma once
// Turns its object with the mouse within a range around its starting orientation (a view that
// only looks, without a body).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class MouseRotator final : public Component {
public:
    vec2 rotationRange{70, 70};  // degrees: full tilt range (x) and turn range (y) around the start
    float rotationSpeed = 10;    // degrees per "Mouse X"/"Mouse Y" unit; 0 holds the view still
    float dampingTime = 0.2f;    // real seconds to catch up with the aim; 0 follows at once

    void Awake() override;
    void Update() override;
    static void describe(Describe<MouseRotator>& d);

private:
    quat origin_{1, 0, 0, 0};
    vec2 aim_{0};    // x tilt up, y turn right, degrees
    vec2 shown_{0};
};

}  // namespace eng
