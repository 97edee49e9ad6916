#pragma once
// Shots of one shooter start inside the shooter and, fired quickly, inside each other: for their
// first moments they pass through both.
#include <vector>

#include "engine/core/handle.h"

namespace eng {
class Object;
class Rigidbody;
}  // namespace eng

namespace game {

// Held by a shooter (the touch launcher, the desktop gun).
class LaunchGrace {
public:
    // Game seconds a new shot ignores its shooter and the shooter's other recent shots.
    static constexpr float kSeconds = 0.2f;

    // `shot` was just made by `shooter` (whose body is the nearest on it or its parents).
    void launched(eng::Object& shot, const eng::Object& shooter);

private:
    struct Recent {
        eng::Ref<eng::Rigidbody> body;
        double until = 0;  // game seconds
    };
    std::vector<Recent> recent_;
};

}  // namespace game
