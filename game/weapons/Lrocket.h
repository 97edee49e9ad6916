#pragma once
// A rocket motor: a start speed, thrust up to a top speed, and a random wobble at high scatter.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
class Object;
class Rigidbody;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Lrocket final : public eng::Component {
public:
    eng::Ref<eng::Object> smok;   // smoke trail (optional)
    eng::Ref<eng::Object> light;  // light (optional)
    float speed = 1;              // base speed; adjusted once at the start

    void Start() override;
    void Update() override;

    static void describe(eng::Describe<Lrocket>& d);

private:
    // Random turns about the rocket's own right and up axes, re-drawn every 0.05 to 0.35 s.
    eng::Seq RandRot();

    eng::Ref<eng::Rigidbody> rb;  // the rocket's body
};

}  // namespace game
