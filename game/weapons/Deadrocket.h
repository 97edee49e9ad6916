#pragma once
// Drop-then-launch: an object released from above sinks for 0.06 s on its kinematic body, then
// becomes dynamic, gets one forward push and loses this behaviour.
#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class Deadrocket final : public eng::Component {
public:
    void Start() override;
    void Update() override;

    static void describe(eng::Describe<Deadrocket>& d);

private:
    eng::Seq Example();
};

}  // namespace game
