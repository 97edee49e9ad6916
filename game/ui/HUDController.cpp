/*
 * Switches parts of the HUD and drives the game speed through the shared scenesettings::rate,
 * which apply_speed then puts into effect. The speed slider's and crosshair's visibility is kept
 * in the store as keys whose presence is the setting. Awake records the image alphas before
 * HUDstat first fades them, because showing the HUD writes the remembered values back.
 */
#include "game/ui/HUDController.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pausepress.h"
#include "game/ui/store_flag.h"

namespace game {

namespace {

void hud_show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get()) p->set_active(on);
}

void apply_speed() {
    // SetSpeed also adjusts the physics step and stores the speed; a scene without settings gets
    // the time scale alone.
    if (scenesettings* ss = scenesettings::SS) ss->SetSpeed();
    else eng::time().set_scale(scenesettings::rate);
}

}  // namespace

void HUDController::describe(eng::Describe<HUDController>& d) {
    RUBBLE_FIELD(d, hudhide);
    RUBBLE_FIELD(d, hudGS);
    RUBBLE_FIELD(d, crosshair);
    RUBBLE_FIELD(d, gamspeedTgl);
    RUBBLE_FIELD(d, crosshairTgl);
    RUBBLE_FIELD(d, hudimg);
    RUBBLE_FIELD(d, imgA);
    RUBBLE_FIELD(d, paused);
    RUBBLE_METHOD(d, PauseTime);
    RUBBLE_METHOD(d, SetGameSpeed);
    RUBBLE_METHOD(d, HUDstat);
    RUBBLE_METHOD(d, HUDSpeed);
    RUBBLE_METHOD(d, Crosshair);
    RUBBLE_METHOD(d, open_pause_menu);
}

void HUDController::Awake() {
    // Missing images keep a 0 here, so imgA stays index for index with hudimg.
    imgA.assign(hudimg.size(), 0);
    for (size_t i = 0; i < hudimg.size(); ++i)
        if (const eng::Image* img = hudimg[i].get()) imgA[i] = img->color.a;
}

void HUDController::Start() {
    const eng::Store& st = eng::engine().store();
    const bool speed_shown = st.HasKey("HUDgs");
    if (eng::Toggle* t = gamspeedTgl.get()) t->set_is_on(speed_shown);
    hud_show(hudGS, speed_shown);
    // This key records the off choice, so an empty store shows the crosshair, while the speed
    // slider starts hidden.
    const bool cross_shown = !st.HasKey("NoCrosshair");
    if (eng::Toggle* t = crosshairTgl.get()) t->set_is_on(cross_shown);
    hud_show(crosshair, cross_shown);
}

void HUDController::PauseTime(bool pause) {
    paused = pause;
    if (pause) {
        // SetSpeed returns before storing a rate this low, so the pause does not overwrite the
        // player's saved speed.
        scenesettings::rate = 0;
    } else {
        const eng::Object* gs = hudGS.get();
        const eng::Slider* s = gs ? gs->get_component_in_children<eng::Slider>(true) : nullptr;
        if (s) scenesettings::rate = s->value();
    }
    apply_speed();
}

void HUDController::SetGameSpeed(float spd) {
    // Moving the slider during the HUD pause must not restart time; PauseTime reads the slider's
    // value on resuming.
    if (paused) return;
    scenesettings::rate = spd;
    apply_speed();
}

void HUDController::HUDstat(bool stat) {
    for (const auto& o : hudhide) hud_show(o, stat);
    if (imgA.size() < hudimg.size()) imgA.resize(hudimg.size(), 1);
    if (stat) {
        for (size_t i = 0; i < hudimg.size(); ++i)
            if (eng::Image* img = hudimg[i].get()) img->color.a = imgA[i];
        // The slider follows the stored choice, so showing the HUD does not bring back one the
        // player switched off.
        hud_show(hudGS, eng::engine().store().HasKey("HUDgs"));
        return;
    }
    // Remember what is showing now, so a second hide keeps the already faded value.
    for (size_t i = 0; i < hudimg.size(); ++i)
        if (eng::Image* img = hudimg[i].get()) {
            imgA[i] = img->color.a;
            // An alpha of 0.8 is remembered as it is and drawn as 0.08.
            img->color.a = imgA[i] * 0.1f;
        }
}

void HUDController::HUDSpeed(bool stat) {
    hud_show(hudGS, stat);
    set_store_flag("HUDgs", stat);
}

void HUDController::Crosshair(bool stat) {
    hud_show(crosshair, stat);
    set_store_flag("NoCrosshair", !stat);
}

void HUDController::open_pause_menu() {
    const PauseMenu* pm = PauseMenu::PM;
    eng::Object* holder = pm ? pm->pausepresser.get() : nullptr;
    Pausepress* press = holder ? holder->get_component<Pausepress>() : nullptr;
    // Without a pause menu, its holder or the Pausepress on it, the button does nothing.
    if (!press) return;
    press->Paus();
    // The back key closes what the button opened, as it would after opening it itself.
    press->paused = true;
}

}  // namespace game
