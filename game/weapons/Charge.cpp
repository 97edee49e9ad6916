/*
 * Sets off an explosive object once. Contact goes through touched, the fuse through DeadT, and
 * both end in Dead, which can also be called directly; the ce flag lets only the first call
 * through. Dead then spawns the sound, the visual and the object that carries the blast values,
 * frees the smoke trail and removes the charge.
 */
#include "game/weapons/Charge.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/scene_switches.h"
#include "game/settings/scenesettings.h"
#include "game/weapons/SLite.h"

namespace game {

void Charge::describe(eng::Describe<Charge>& d) {
    RUBBLE_FIELD(d, peakTime);
    RUBBLE_FIELD(d, radius);
    RUBBLE_FIELD(d, duration);
    RUBBLE_FIELD(d, force);
    RUBBLE_FIELD(d, sizer);
    RUBBLE_FIELD(d, exsound);
    RUBBLE_FIELD(d, Explosion);
    RUBBLE_FIELD(d, ForceExplosion);
    RUBBLE_FIELD(d, LifeTime);
    RUBBLE_FIELD(d, spawn);
    RUBBLE_FIELD(d, smoke);
    RUBBLE_METHOD(d, Dead);
    RUBBLE_METHOD(d, DeadT);
}

void Charge::Awake() {
    if (!spawn) spawn = object();
    // The fuse finds its method by this string, so renaming DeadT means changing the text as well.
    if (LifeTime > 0) Invoke("DeadT", LifeTime);
    if (!smoke_on() && smoke) scene().destroy(smoke.get());
}

void Charge::OnCollisionEnter(const eng::Collision&) { touched(); }

void Charge::OnTriggerEnter(eng::Collider&) { touched(); }

void Charge::touched() {
    // One hit can bring several contacts; those after the first find ce false and remove nothing
    // more.
    if (!ce) return;
    scene().destroy(get_component<eng::BoxCollider>());
    scene().destroy(get_component<eng::Rigidbody>());
    Dead();
}

void Charge::DeadT() {
    // The body stays: a fused grenade keeps rolling until the end of the frame.
    scene().destroy(get_component<eng::BoxCollider>());
    Dead();
}

void Charge::Dead() {
    if (!ce) return;
    // Cleared before anything is spawned, so a call that comes back here during the spawning ends
    // at the test above.
    ce = false;
    const int visual = scenesettings::explosion;
    eng::Scene& s = scene();
    const eng::quat rot = transform().rotation();
    // The spawn point may have gone with a removed child; the charge itself stands in.
    const eng::vec3 at = spawn ? spawn->transform().position() : transform().position();

    if (exsound) s.destroy(s.instantiate(*exsound, at, rot), 0.5f);

    if (eng::Object* trail = smoke.get()) {
        // Out from under the charge, so that it outlives it.
        trail->transform().set_parent(transform().parent());
        // Asked again because the setting may have changed since Awake; with smoke off the trail
        // gets no delay.
        if (smoke_on()) s.destroy(trail, 0.8f);
        else s.destroy(trail);
    }

    // The lines below still use object(), transform() and the fields, so they rely on this removal
    // taking effect later and not at once.
    s.destroy(object());

    // The setting governs only the visual; the object that carries the force is created below
    // whatever its value.
    if (visual == 1 && Explosion) {
        eng::Object* v = s.instantiate(*Explosion, at, rot);
        v->set_tag("Explosion");
        // Scales evenly from the template's x alone: sizer 2 on a local scale of (1.5, 1, 1) gives
        // 3 on every axis.
        v->transform().set_local_scale(eng::vec3(sizer * v->transform().local_scale().x));
    }

    game::Explosion* boom = nullptr;
    if (ForceExplosion) {
        eng::Object* e = s.instantiate(*ForceExplosion, at, rot);
        boom = e->get_component<game::Explosion>();
        if (!boom) {
            eng::log_warning(object()->path() + ": ForceExplosion template \"" + ForceExplosion->name() +
                             "\" has no Explosion component; one is added");
            boom = e->add_component<game::Explosion>();
        }
    } else {
        // Without a template, a bare object with the tag and the component does the work, and no
        // visual comes from it.
        eng::Object* e = s.create_object("Explosion");
        e->set_tag("Explosion");
        e->transform().set_position(transform().position());
        boom = e->add_component<game::Explosion>();
    }
    // In place before the explosion's start step, which reads them.
    boom->duration = duration;
    boom->distance = radius;
    boom->Hit = force;
    boom->maxRadTime = peakTime;

    if (SLite::SL) SLite::SL->DeadRocket();
}

}  // namespace game
