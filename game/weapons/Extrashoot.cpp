/*
 * Each frame the wheel and then the number keys settle the weapon, so a left press in that same
 * frame already fires the new choice. Weapon 1 only spawns its template at this object's pose. The
 * others also get one push along the forward axis, provided the spawned object has a Rigidbody.
 */
#include "game/weapons/Extrashoot.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/weapons/grenade_push.h"
#include "game/weapons/weapon_choice.h"

namespace game {

void Extrashoot::describe(eng::Describe<Extrashoot>& d) {
    RUBBLE_FIELD(d, rocketST);
    RUBBLE_FIELD(d, granadeS);
    RUBBLE_FIELD(d, granadeST);
    RUBBLE_FIELD(d, granadeB);
    RUBBLE_FIELD(d, weapon);
}

void Extrashoot::Update() {
    const eng::Input& in = eng::engine().input();
    weapon = wheel_weapon(weapon, in.GetAxis("Mouse ScrollWheel"));
    weapon = number_weapon(in, weapon);
    if (!in.GetMouseButtonDown(0)) return;
    const eng::vec3 at = transform().position();
    const eng::quat rot = transform().rotation();
    if (weapon == 1) {
        if (rocketST) scene().instantiate(*rocketST, at, rot);
        return;
    }
    // Weapon 1 has already returned, so whatever is neither 2 nor 3 takes granadeB.
    const eng::Ref<eng::Object>& grenade = weapon == 2 ? granadeS : (weapon == 3 ? granadeST : granadeB);
    if (!grenade) return;
    eng::Object* g = scene().instantiate(*grenade, at, rot);
    if (auto* body = g->get_component<eng::Rigidbody>()) body->AddForce(grenade_push(transform().forward()));
}

}  // namespace game
