/*
 * Each frame runs in a fixed order: zoom and aim marker, weapon choice, models, then firing, so a
 * shot uses the weapon picked in that frame. With a weapon menu in the level, the equipped
 * template decides the weapon number, which still drives models, reload and sound; without one,
 * the wheel and number keys set it directly. MShoot moves `next` forward, and that one time gates
 * both the next shot and the return of the loaded rocket in the muzzle. An open menu suspends all
 * of this.
 */
#include "game/weapons/Shoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtx/quaternion.hpp>

#include "engine/control/animator.h"
#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/settings/scenesettings.h"
#include "game/weapons/Charge.h"
#include "game/weapons/Lrocket.h"
#include "game/weapons/Weaponer.h"
#include "game/weapons/grenade_push.h"
#include "game/weapons/held_model.h"
#include "game/weapons/scatter.h"
#include "game/weapons/weapon_choice.h"

namespace game {

void Shoot::describe(eng::Describe<Shoot>& d) {
    RUBBLE_FIELD(d, scat);
    RUBBLE_FIELD(d, shotAU);
    RUBBLE_FIELD(d, BG);
    RUBBLE_FIELD(d, StG);
    RUBBLE_FIELD(d, SmG);
    RUBBLE_FIELD(d, targ);
    RUBBLE_FIELD(d, weapon);
    RUBBLE_FIELD(d, rockend);
    RUBBLE_FIELD(d, GRSP);
    RUBBLE_FIELD(d, granadeL);
    RUBBLE_FIELD(d, rocketL);
    RUBBLE_FIELD(d, rocketST);
    RUBBLE_FIELD(d, granadeS);
    RUBBLE_FIELD(d, granadeST);
    RUBBLE_FIELD(d, granadeB);
    RUBBLE_FIELD(d, shootseffect);
    RUBBLE_FIELD(d, cam);
    RUBBLE_FIELD(d, gcam);
    RUBBLE_FIELD(d, Zoom);
    RUBBLE_METHOD(d, Antzoom);
}

float Shoot::reload_factor(int w) {
    switch (w) {
        case 1: return 1.8f;
        case 2: return 0.35f;
        case 3: return 1.2f;
        default: return 2.0f;
    }
}

void Shoot::Start() {
    scat = scenesettings::Scat;
    // The weapon number is a described field and can arrive out of range. Later code treats
    // whatever is not 1, 2 or 3 as weapon 4, so it is settled here.
    if (weapon < 1 || weapon > kGunWeapons) {
        eng::log_warning(object()->path() + ": Shoot.weapon " + std::to_string(weapon) + " is not 1 to 4; 1 is used");
        weapon = 1;
    }
}

// Looks for the controller on the camera's parent. Returns null when the camera, its parent or the
// component is missing, and callers then leave the sensitivities alone.
eng::FirstPersonController* Shoot::controller() const {
    eng::Camera* c = cam.get();
    eng::Object* holder = c ? c->object()->parent() : nullptr;
    return holder ? holder->get_component<eng::FirstPersonController>() : nullptr;
}

// Calls set_active only on a real change, so it can run every frame without switching objects
// again. An unset reference is ignored.
void Shoot::show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get(); p && p->active_self() != on) p->set_active(on);
}

void Shoot::Antzoom() {
    // Before the first zoom startzoom is still 0, and restoring it would set both cameras to a
    // zero field of view.
    if (!checkzoom) return;
    if (eng::FirstPersonController* fpc = controller()) {
        fpc->mouseLook.xSensitivity = scenesettings::sens;
        fpc->mouseLook.ySensitivity = scenesettings::sens;
    }
    if (eng::Camera* c = cam.get()) c->fieldOfView = startzoom;
    if (eng::Camera* c = gcam.get()) c->fieldOfView = startzoom;
}

void Shoot::Update() {
    // The view and the mouse sensitivities are divided by Zoom: 0 would make the player's
    // camera and every shot from it non-finite.
    if (!(Zoom >= kMinZoom) || !std::isfinite(Zoom)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(Zoom));
        eng::log_warning(object()->path() + ": Shoot.Zoom " + text + " is not a number from 0.01 up; 1 is used");
        Zoom = 1;
    }
    // Clicks on the open weapon menu are meant for it, not for the gun.
    if (Weaponer::W && Weaponer::W->inuse) return;
    const eng::Input& in = eng::engine().input();
    const double now = eng::time().frame_game();
    eng::Camera* view = cam.get();

    if (in.GetMouseButtonDown(1) && view) {
        checkzoom = true;
        // Saved before the division, since this is the value Antzoom restores: a view of 60 with
        // Zoom 2 narrows to 30 and later returns to 60.
        startzoom = view->fieldOfView;
        view->fieldOfView = startzoom / Zoom;
        if (eng::Camera* g = gcam.get()) g->fieldOfView = startzoom / Zoom;
    }
    if (in.GetKeyDown("escape")) {
        eng::FirstPersonController* fpc = controller();
        // Takes over a sensitivity raised on the controller, so the restore below does not undo
        // it. While zoomed with Zoom above 1 the controller holds a reduced value, which fails
        // this test and is not mistaken for a new setting.
        if (fpc && fpc->mouseLook.xSensitivity > scenesettings::sens) scenesettings::sens = fpc->mouseLook.xSensitivity;
        // A view widened meanwhile (the pause menu's field of view) becomes the one to restore.
        if (view && view->fieldOfView > startzoom) startzoom = view->fieldOfView;
        else Antzoom();
    }
    if (in.GetMouseButtonUp(1)) Antzoom();
    if (in.GetMouseButton(1)) {
        if (eng::FirstPersonController* fpc = controller()) {
            // Computed from the setting rather than from the controller's current value, so
            // repeating it every frame does not divide again and again.
            fpc->mouseLook.xSensitivity = scenesettings::sens / Zoom;
            fpc->mouseLook.ySensitivity = scenesettings::sens / Zoom;
        }
        eng::RaycastHit hit;
        if (eng::Object* muzzle = rockend.get(); muzzle && targ &&
            eng::Physics::Raycast(muzzle->transform().position(), muzzle->transform().forward(), 1000, hit)) {
            // Turns the marker's up axis onto the surface normal, so it lies flat on floors, walls
            // and slopes alike. A new marker is spawned in every frame with a hit.
            const eng::quat up_to_normal = glm::rotation(eng::vec3(0, 1, 0), hit.normal);
            scene().instantiate(*targ, hit.point, up_to_normal);
        }
    }

    if (Weaponer::W) {
        choose_from_pack(in);
        if (in.GetMouseButtonDown(2)) set_off_charges();
    } else {
        weapon = wheel_weapon(weapon, in.GetAxis("Mouse ScrollWheel"));
        weapon = number_weapon(in, weapon);
    }
    show_models();

    // With the button held, the next shot fires in the first frame past `next`. MShoot then moves
    // `next` ahead, so the block below is not reached and the muzzle rocket stays hidden during
    // continuous fire.
    if (in.GetMouseButton(0) && now > next) {
        MShoot();
        endis = false;
        show(rockend, false);
        // The muzzle rocket has just been hidden, but its transform still serves as the origin of
        // the effect.
        const eng::Ref<eng::Object>& from = weapon == 1 ? rockend : GRSP;
        if (shootseffect && from)
            scene().instantiate(*shootseffect, from->transform().position(), transform().rotation());
    }
    // The endis flag makes this run once per reload, in the first frame past `next` without a new
    // shot.
    if (now > next && !endis) {
        endis = true;
        show(rockend, true);
    }
}

// Brings the models in line with the weapon number and in_hand_. The held weapon has priority and
// hides both launchers; otherwise one launcher replaces the other only if that other is currently
// active.
void Shoot::show_models() {
    show(held_, in_hand_);
    if (in_hand_) {
        show(rocketL, false);
        show(granadeL, false);
        launchers_hidden_ = true;
        return;
    }
    // Both launchers are inactive after a held weapon, and the swaps below act only on an active
    // one. Without this step neither would come back.
    if (launchers_hidden_) {
        launchers_hidden_ = false;
        show(weapon == 1 ? rocketL : granadeL, true);
    }
    if (weapon == 1) {
        if (granadeL && granadeL->active_self()) {
            show(granadeL, false);
            show(rocketL, true);
        }
        return;
    }
    if (rocketL && rocketL->active_self()) {
        show(granadeL, true);
        show(rocketL, false);
    }
    show(SmG, weapon == 2);
    show(StG, weapon == 3);
    show(BG, weapon == 4);
}

void Shoot::choose_from_pack(const eng::Input& in) {
    Weaponer& w = *Weaponer::W;
    // Passing 0 as the current weapon makes 0 mean that no number key was pressed. Keys count from
    // 1 and pack entries from 0, so key 3 picks entry 2.
    if (const int key = number_weapon(in, 0); key > 0) w.choose_in_pack(key - 1);
    const float wheel = in.GetAxis("Mouse ScrollWheel");
    if (wheel != 0) w.choose_in_pack(wheel_in_pack(w.equipped_weapon(), wheel, w.equipped_pack_size()));
    // The gun's models and reload follow the kind of weapon: the rocket launcher for anything with
    // a motor, the grenade launcher's own grenades, else the small grenade's. What neither
    // launcher fires (placed charges, balls) is held in the hand instead.
    eng::Object* t = w.equipped();
    if (!t) return;
    // The motor test comes first, so a template with an Lrocket always counts as weapon 1.
    // Templates that match nothing, including placed charges and balls, end as 2 and so get the
    // small grenade's reload.
    if (t == rocketST.get() || t->get_component<Lrocket>()) weapon = 1;
    else if (t == granadeST.get()) weapon = 3;
    else if (t == granadeB.get()) weapon = 4;
    else weapon = 2;
    // A charge that is placed rather than launched fails this test, and so does a launched ball
    // without a Charge; both go to the hand.
    const bool grenade = w.equipped_launched() && t->get_component<Charge>();
    if (weapon == 1 || grenade) {
        in_hand_ = false;
        // Forgetting the template matters: otherwise equipping the same held weapon again would
        // return early in hold_equipped and leave in_hand_ false.
        held_template_ = nullptr;
    } else {
        hold_equipped(*t);
    }
}

void Shoot::hold_equipped(eng::Object& t) {
    // Runs every frame while the weapon is equipped, so the model is rebuilt only when the
    // template changes. Until then in_hand_ keeps its earlier result.
    if (held_template_.get() == &t) return;
    held_template_ = eng::Ref<eng::Object>(&t);
    // The holder is created once as a child of the gun, so it follows the view, and is reused for
    // later weapons.
    if (!held_) {
        // In the right hand, a little turned so that it reads as a solid thing.
        eng::Object* h = scene().create_object("Held weapon", &transform());
        h->transform().set_local_position(eng::vec3(0.2f, -0.19f, 0.62f));
        h->transform().set_local_euler_angles(eng::vec3(25, -30, 0));
        held_ = eng::Ref<eng::Object>(h);
    }
    // A weapon without a mesh of its own (the tool blast) keeps the grenade launcher.
    in_hand_ = show_held_model(*held_, t, 0.2f);
}

// Places or launches the equipped template, whichever the menu says. MShoot has already started
// the reload, so a ray that hits nothing or a missing muzzle still costs the shot. The caller must
// make sure that Weaponer::W is set.
void Shoot::fire_from_pack(eng::Object& t, const eng::quat& rot) {
    eng::Scene& s = scene();
    if (!Weaponer::W->equipped_launched()) {
        eng::Camera* view = cam.get();
        const eng::Transform& from = view ? view->transform() : transform();
        eng::RaycastHit hit;
        if (eng::Physics::Raycast(from.position(), from.forward(), 1000, hit))
            s.instantiate(t, hit.point, transform().rotation());
        return;
    }
    const bool motor = t.get_component<Lrocket>() != nullptr;
    const eng::Ref<eng::Object>& muzzle = motor ? rockend : GRSP;
    if (!muzzle) return;
    eng::Object* o = s.instantiate(t, muzzle->transform().position(), rot);
    grace_.launched(*o, *object());
    // Grenades are thrown; rockets fly on their motor and balls push themselves.
    if (!motor && o->get_component<Charge>())
        if (auto* body = o->get_component<eng::Rigidbody>()) body->AddForce(grenade_push(o->transform().forward()));
}

// Having no Rigidbody is what marks a charge as placed, so launched grenades and rockets that
// carry a body are left alone.
void Shoot::set_off_charges() {
    for (eng::Object* o : scene().find_all_with_tag("Rocket"))
        if (auto* c = o->get_component<Charge>(); c && !o->get_component<eng::Rigidbody>()) c->Dead();
}

void Shoot::MShoot() {
    const double now = eng::time().frame_game();
    const eng::quat rot = scattered(transform().rotation(), scat);
    // Weapon 3 with a reloadmultiply of 0.5 waits 1.2 * 0.5 = 0.6 game seconds.
    reload_span_ = reload_factor(weapon) * scenesettings::reloadmultiply;
    next = now + reload_span_;
    eng::Scene& s = scene();
    // A menu with nothing equipped falls through to the gun's own templates below.
    if (Weaponer* w = Weaponer::W; w && w->equipped()) {
        if (weapon == 1 && rocketL)
            if (auto* anim = rocketL->get_component<eng::Animator>()) anim->SetTrigger("Shoot");
        fire_from_pack(*w->equipped(), rot);
        const size_t sound = weapon == 1 ? 0 : 1;
        if (sound < shotAU.size() && shotAU[sound])
            s.instantiate(*shotAU[sound], transform().position(), transform().rotation());
        return;
    }
    const size_t sound = weapon == 1 ? 0 : 1;
    if (weapon == 1) {
        if (rocketL)
            if (auto* anim = rocketL->get_component<eng::Animator>()) {
                anim->SetTrigger("Shoot");
                anim->SetTrigger("0");
            }
        if (rocketST && rockend) {
            eng::Object* rocket = s.instantiate(*rocketST, rockend->transform().position(), rot);
            grace_.launched(*rocket, *object());
        }
    } else {
        const eng::Ref<eng::Object>& grenade = weapon == 2 ? granadeS : (weapon == 3 ? granadeST : granadeB);
        if (grenade && GRSP) {
            eng::Object* g = s.instantiate(*grenade, GRSP->transform().position(), rot);
            grace_.launched(*g, *object());
            // Uses the grenade's own forward axis, which already includes the scatter, so the
            // throw follows the scattered direction.
            if (auto* body = g->get_component<eng::Rigidbody>()) body->AddForce(grenade_push(g->transform().forward()));
        }
    }
    // The size test comes first, so a shorter sound list just leaves the shot silent.
    if (sound < shotAU.size() && shotAU[sound])
        s.instantiate(*shotAU[sound], transform().position(), transform().rotation());
}

}  // namespace game
