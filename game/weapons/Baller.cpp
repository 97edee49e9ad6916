#include "game/weapons/Baller.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "game/settings/scenesettings.h"

namespace game {

void Baller::describe(eng::Describe<Baller>& d) { RUBBLE_FIELD(d, force); }

float Baller::push_scale() {
    const eng::Time& t = eng::time();
    if (t.scale() > 0) return t.scale();
    // The game speed keeps the physics step at scale * 0.03 / FDT, and a stopped game keeps the
    // step of the last speed above 0.005: the ball then leaves as fast as at that speed.
    return t.fixed_step() * scenesettings::FDT / 0.03f;
}

void Baller::Start() {
    if (auto* body = get_component<eng::Rigidbody>())
        body->AddForce(transform().forward() * static_cast<float>(force) * 20.f / push_scale());
    scene().destroy(this);
}

}  // namespace game
