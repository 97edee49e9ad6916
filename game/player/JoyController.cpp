/*
 * Start picks up the joystick, Update lets a step through only while a finger is down, and
 * MoveChar turns the two axes into one local step, then keeps the object from sinking below height
 * 0.
 */
#include "game/player/JoyController.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "game/player/Jost.h"

namespace game {

void JoyController::describe(eng::Describe<JoyController>& d) {
    RUBBLE_FIELD(d, speed);
    RUBBLE_FIELD(d, js);
    RUBBLE_METHOD(d, MoveChar);
}

void JoyController::Start() { js = Jost::J; }

void JoyController::Update() {
    if (eng::engine().input().touchCount() > 0) MoveChar();
}

void JoyController::MoveChar() {
    const Jost* j = js.get();
    const eng::Input& in = eng::engine().input();
    // Without a joystick the input axes steer directly.
    const float h = j ? j->Horizontal() : in.GetAxis("Horizontal");
    const float v = j ? j->Vertical() : in.GetAxis("Vertical");
    // With speed 2 and h = 1 the object moves 1 unit sideways in this call.
    moveVector = eng::vec3(speed * 0.5f * h, 0, speed * 0.5f * v);
    eng::Transform& t = transform();
    t.translate(moveVector, eng::Space::Self);
    // The ground floor is the only bound: looking down and walking forward stops at height 0.
    eng::vec3 p = t.position();
    if (p.y < 0) {
        p.y = 0;
        t.set_position(p);
    }
}

}  // namespace game
