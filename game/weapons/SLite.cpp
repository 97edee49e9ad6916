/*
 * Fires one template in two ways: Place puts it where a ray hits, MShoot launches it from here
 * with scatter. Both stop at the charge limit and refresh the counter, which rises only for
 * objects carrying a Charge. Auto-fire is a sequence that calls one of the two at intervals; it
 * ends when autoshoot drops or a newer run takes over. The interval is read from the store on
 * Awake and written back whenever auto-fire is toggled.
 */
#include "game/weapons/SLite.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/check.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/weapons/Charge.h"
#include "game/weapons/scatter.h"

namespace game {

namespace {

// Accepts null, so an unset template counts as having no body: Shoot then detonates and auto-fire
// places.
bool has_body(const eng::Object* o) { return o && o->get_component<eng::Rigidbody>(); }

bool has_charge(const eng::Object& o) { return o.get_component_in_children<Charge>(true) != nullptr; }

// The auto-fire interval saved by an earlier run, seconds; 1 when missing or unusable.
float stored_interval(const eng::Object& launcher) {
    const float t = eng::engine().store().GetFloat("AutoGunTime", 1);
    // NaN fails the first test and infinity the second, so neither reaches the divisions in Awake.
    if (t > 0 && std::isfinite(t)) return t;
    eng::log_warning(launcher.path() + ": stored auto-fire interval AutoGunTime = " + std::to_string(t) +
                     " is not a positive number of seconds; 1 s is used");
    return 1;
}

}  // namespace

void SLite::describe(eng::Describe<SLite>& d) {
    RUBBLE_FIELD(d, launchTemplate);
    RUBBLE_FIELD(d, scat);
    RUBBLE_FIELD(d, shotAU);
    RUBBLE_FIELD(d, bombsT);
    RUBBLE_FIELD(d, autotgl);
    RUBBLE_FIELD(d, autotmSlid);
    RUBBLE_FIELD(d, autotime);
    RUBBLE_METHOD(d, Place);
    RUBBLE_METHOD(d, Shoot);
    RUBBLE_METHOD(d, MShoot);
    RUBBLE_METHOD(d, Boom);
    RUBBLE_METHOD(d, ClearAll);
    RUBBLE_METHOD(d, DeadRocket);
    RUBBLE_METHOD(d, SetAutoSpeed);
    RUBBLE_METHOD(d, ToggleAutoShoot);
}

void SLite::Awake() {
    autotime = stored_interval(*object());
    if (eng::Slider* s = autotmSlid.get()) {
        // The slider shows the rate. An interval it cannot show becomes the nearest one it can,
        // so what runs, what is shown and what is saved again agree.
        s->set_value(1 / autotime);
        // A slider value of 0 has no finite interval, so the stored one stays in that case.
        if (s->value() > 0) autotime = 1 / s->value();
    }
    if (!SL) SL = this;
    scat = scenesettings::Scat;
}

void SLite::OnDisable() {
    // The toggle is bound to ToggleAutoShoot, so switching it off ends the run by that path;
    // without a toggle the flag is cleared here.
    if (eng::Toggle* t = autotgl.get()) t->set_is_on(false);
    else autoshoot = false;
}

void SLite::OnDestroy() {
    // Only the registered launcher clears the pointer, so destroying a second one leaves the first
    // in place.
    if (SL == this) SL = nullptr;
}

void SLite::write_counter() {
    if (eng::Text* t = bombsT.get()) t->text = std::to_string(bmbsc) + "/" + std::to_string(mxbmb);
}

void SLite::Place() {
    if (bmbsc >= mxbmb) return;
    eng::RaycastHit hit;
    const eng::vec3 from = transform().position();
    if (eng::Physics::Raycast(from, transform().forward(), std::numeric_limits<float>::infinity(), hit) &&
        launchTemplate) {
        eng::Object* o = scene().instantiate(*launchTemplate, hit.point, transform().rotation());
        if (has_charge(*o)) ++bmbsc;
    }
    // Also reached when the ray hits nothing; the count is then unchanged.
    write_counter();
}

void SLite::Shoot() {
    if (has_body(launchTemplate.get())) MShoot();
    else Boom();
}

void SLite::MShoot() {
    if (bmbsc >= mxbmb) return;
    const eng::quat rot = scattered(transform().rotation(), scat);
    if (launchTemplate) {
        eng::Object* o = scene().instantiate(*launchTemplate, transform().position(), rot);
        grace_.launched(*o, *object());
        if (has_charge(*o)) ++bmbsc;
    }
    if (!shotAU.empty() && shotAU[0])
        scene().destroy(scene().instantiate(*shotAU[0], transform().position(), transform().rotation()), 0.2f);
    write_counter();
}

void SLite::Boom() {
    for (eng::Object* o : scene().find_all_with_tag("Rocket"))
        if (auto* c = o->get_component<Charge>()) c->Dead();
    // Set after the loop, so it overrides any recount made while the charges go off.
    bmbsc = 0;
    write_counter();
}

void SLite::ClearAll() {
    for (eng::Object* o : scene().find_all_with_tag("Rocket")) scene().destroy(o);
    for (eng::Object* o : scene().find_all_with_tag("Explosion")) scene().destroy(o);
    bmbsc = 0;
    write_counter();
}

void SLite::DeadRocket() {
    // With five tagged objects, one of them just detonating, the counter shows four.
    bmbsc = scene().count_with_tag("Rocket") - 1;
    write_counter();
}

void SLite::SetAutoSpeed(float tm) {
    // Written as !(tm > 0) so that NaN is refused as well as zero and negative rates.
    RUBBLE_WARN_RETURN_IF(!(tm > 0) || !std::isfinite(tm),
                          object()->path() + ": auto-fire rate " + std::to_string(tm) +
                              " is not a positive number; the interval stays " + std::to_string(autotime) + " s");
    // A rate of 4 shots per second becomes an interval of 0.25 s.
    autotime = 1 / tm;
}

void SLite::ToggleAutoShoot(bool sht) {
    eng::engine().store().SetFloat("AutoGunTime", autotime);
    autoshoot = sht;
    if (sht) start_sequence(AutoShoot());
}

eng::Seq SLite::AutoShoot() {
    // If auto-fire is switched off and on again between two frames, the older sequence wakes to
    // find autoshoot true. Its outdated run number is what stops it, so two runs never fire side
    // by side.
    const uint32_t run = ++auto_run_;
    eng::Time& t = eng::time();
    // The clock here is game time, so the interval is scaled to keep the real pace: at scale 0.5
    // an interval of 1 s is 0.5 game seconds, still one real second. The first shot waits a full
    // interval.
    double next = t.frame_game() + autotime * t.scale();
    // The mode is fixed for the run; each shot takes the template current at that shot.
    const bool launch = has_body(launchTemplate.get());
    while (autoshoot && run == auto_run_) {
        if (t.frame_game() > next) {
            if (launch) MShoot();
            else Place();
            next = t.frame_game() + autotime * t.scale();
        }
        co_await eng::wait_frame();
    }
}

}  // namespace game
