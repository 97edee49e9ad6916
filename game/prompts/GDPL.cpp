#include "game/prompts/GDPL.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/show.h"
#include "game/ui/store_page.h"

namespace game {

namespace {
constexpr const char* kDone = "GDPL";
}

void GDPL::describe(eng::Describe<GDPL>& d) {
    RUBBLE_FIELD(d, noeacceptedShow);
    RUBBLE_FIELD(d, rc);
    RUBBLE_FIELD(d, acceptPPtgl);
    RUBBLE_FIELD(d, ts);
    RUBBLE_FIELD(d, focusOnOpen);
    RUBBLE_METHOD(d, CheckAcceptPP);
    RUBBLE_METHOD(d, GamePP);
    RUBBLE_METHOD(d, GooglePersonal);
    RUBBLE_METHOD(d, Review);
    RUBBLE_METHOD(d, Finish);
}

void GDPL::program_start() {
    compleated = eng::engine().store().HasKey(kDone);
    if (compleated) eng::engine().analytics().allow_sending(true);
}

void GDPL::Awake() {
    eng::Engine& e = eng::engine();
    if (e.store().HasKey(kDone)) {
        compleated = true;
        e.analytics().allow_sending(true);
        object()->set_active(false);
        return;
    }
    eng::Time& t = e.time();
    ts = t.scale();
    // A hold rather than a plain 0: the start steps and menus that follow set the game speed
    // again, and that speed only takes effect once the screen has closed.
    t.hold();
    holding_ = true;
    rc = e.remote_config().GetBool("GDPL", true);
    if (rc) listener_ = e.remote_config().on_update_completed([this] { RemoteSettingsUpdateCompleted(false, false, 0); });
    else Finish();
}

void GDPL::Start() {
    if (holding_)
        if (eng::Object* f = focusOnOpen.get()) eng::EventSystem::of(object()->scene()).select(f);
}

void GDPL::OnDestroy() {
    stop_listening();
    // The screen went with its scene unanswered: the next scene's own speed applies, not a hold.
    release_time();
}

void GDPL::CheckAcceptPP() {
    if (compleated) return;
    if (const eng::Toggle* t = acceptPPtgl.get(); t && t->is_on()) Finish();
    else show(noeacceptedShow, true);
}

void GDPL::GamePP() { open_build_page("privacyPolicy"); }
void GDPL::GooglePersonal() { open_build_page("partnerDataPage"); }
void GDPL::Review() { open_build_page("storePage"); }

void GDPL::RemoteSettingsUpdateCompleted(bool, bool, int) {
    if (compleated) return;
    rc = eng::engine().remote_config().GetBool("GDPL", true);
    if (!rc) Finish();
}

void GDPL::Finish() {
    // Once done, a second call must not put back a speed that has long changed.
    if (compleated && !holding_) return;
    eng::Engine& e = eng::engine();
    // The game speed set while the screen stood (by the scene's later start steps) is the one to
    // resume at; with none set, the scale the screen found.
    if (holding_) ts = e.time().wanted_scale();
    release_time();
    // The speed a menu asked for behind the screen also needs its physics step.
    if (scenesettings* ss = scenesettings::SS; ss && scenesettings::rate == ts) ss->SetSpeed();
    else e.time().set_scale(ts);
    compleated = true;
    e.store().SetString(kDone, "");
    e.analytics().allow_sending(true);
    stop_listening();
    object()->set_active(false);
}

void GDPL::stop_listening() {
    if (listener_ == 0 || !eng::has_engine()) return;
    eng::engine().remote_config().remove_listener(listener_);
    listener_ = 0;
}

void GDPL::release_time() {
    if (!holding_ || !eng::has_engine()) return;
    eng::engine().time().release_hold();
    holding_ = false;
}

}  // namespace game
