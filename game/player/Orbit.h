#pragma once
// Turns its object about the world's up axis at a steady rate of real time, so a camera on a
// child circles what the object stands over (the main menu's backdrop).
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Orbit final : public eng::Component {
public:
    float speed = 4;               // degrees per real second; negative turns the other way

    void Update() override;
    static void describe(eng::Describe<Orbit>& d);
};

}  // namespace game
