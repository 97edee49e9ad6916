#pragma once
// Spins its object about its own right axis at a slightly randomised rate.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Rotate final : public eng::Component {
public:
    float spd = 1;                 // nominal spin rate, degrees per game second

    void Start() override;
    void Update() override;

    float rate() const { return rot; }
    static void describe(eng::Describe<Rotate>& d);

private:
    float rot = 0;                 // the actual rate, spd - 4 .. spd + 4
};

}  // namespace game
