#include "game/weapons/Deadrocket.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/rigidbody.h"

namespace game {

void Deadrocket::describe(eng::Describe<Deadrocket>&) {}

void Deadrocket::Start() { start_sequence(Example()); }

void Deadrocket::Update() {
    // 20 units per second along the object's own down axis.
    transform().translate(eng::vec3(0, -20.f * eng::time().delta(), 0));
}

eng::Seq Deadrocket::Example() {
    co_await eng::wait_game(0.06);
    if (auto* body = get_component<eng::Rigidbody>()) {
        body->set_is_kinematic(false);
        // The sinking was a move of the transform, not a speed the body keeps.
        body->set_velocity(eng::vec3(0));
        body->AddForce(transform().forward() * 200.f);
    }
    scene().destroy(this);
}

}  // namespace game
