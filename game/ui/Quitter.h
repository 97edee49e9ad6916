#pragma once
// A button's way to end the program.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Quitter final : public eng::Component {
public:
    // Ends the run after this frame.
    void Quit();
    static void describe(eng::Describe<Quitter>& d);
};

}  // namespace game
