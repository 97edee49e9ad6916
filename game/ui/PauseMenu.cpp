/*
 * Runs the in-game pause menu: it freezes the game, mirrors the shared static settings record on
 * sliders, lists and toggles, and writes choices to the store. Begin restores the switches and
 * hands the recorded values to the sound, cameras and look controls. Pause and Contine form a
 * pair: the first keeps the running speed in gams and sets SS::rate to 0, the second puts gams
 * back, so the speed handlers in between change gams and not the rate. Other handlers write to the
 * record at once, and store_settings saves its values together when play resumes or the level is
 * left.
 */
#include "game/ui/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/control/first_person_controller.h"
#include "engine/control/mouse_rotator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/json_asset.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/quality.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/maps/Mapper.h"
#include "game/player/LookRotator.h"
#include "game/settings/scenesettings.h"
#include "game/ui/HUDController.h"
#include "game/ui/Pausepress.h"
#include "game/ui/show.h"
#include "game/ui/store_flag.h"
#include "game/ui/store_page.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Shoot.h"
#include "game/weapons/Weaponer.h"

namespace game {

namespace {

using SS = scenesettings;

// Null covers both an unset reference and an object with no slider beneath it, so callers need a
// single check.
eng::Slider* pm_slider(const eng::Ref<eng::Object>& o) {
    const eng::Object* p = o.get();
    return p ? p->get_component_in_children<eng::Slider>(true) : nullptr;
}

// A missing slider reads as 0, the same as a slider standing at 0. A caller for which 0 is harmful
// has to test for it, as PhysQualSpeed does.
float pm_slider_value(const eng::Ref<eng::Object>& o) {
    const eng::Slider* s = pm_slider(o);
    return s ? s->value() : 0;
}

// Goes through set_value, not the variant without notification that pm_show_list uses, so a
// handler wired to the slider may run during the call.
void pm_set_slider(const eng::Ref<eng::Object>& o, float v) {
    if (eng::Slider* s = pm_slider(o)) s->set_value(v);
}

// Shows a value of the record on its option list without writing it back.
void pm_show_list(const eng::Ref<eng::Object>& o, int v) {
    const eng::Object* l = o.get();
    if (auto* d = l ? l->get_component_in_children<eng::Dropdown>(true) : nullptr) d->set_value_without_notify(v);
}

// Debris retention in tenths as the label shows it; a stored value of any size stays readable.
std::string pm_percent_text(int tenths) { return std::to_string(static_cast<long long>(tenths) * 10) + "%"; }

// With a live settings instance the change goes through its SetSpeed; without one the rate goes
// straight to the engine clock. It takes no argument, so SS::rate must be set before the call.
void pm_apply_speed() {
    if (SS* ss = SS::SS) ss->SetSpeed();
    else eng::time().set_scale(SS::rate);
}

// Calls a no-argument handler of a component known only by its type name: the weapon menu,
// map catalogue and editor live in folders of their own, and a level may lack them.
void pm_call_named(eng::Object* on, const char* type, const char* method) {
    // Climbs from the given object to the root and stops at the first object carrying the type,
    // even if the method is not found there. A null start skips the loop, so a level without a
    // player does nothing.
    for (eng::Object* o = on; o; o = o->parent()) {
        eng::Component* c = o->get_component(type);
        if (!c) continue;
        if (const eng::MethodInfo* m = c->type_info().find_method(method)) m->call(*c, nlohmann::json());
        return;
    }
}

// Null gives null, and an object without a parent is its own root.
eng::Object* pm_rig_root(eng::Object* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

}  // namespace

// Makes the fields and handlers known to the type registry. Lookups by name, such as the one
// pm_call_named does on other components, depend on entries of this kind.
void PauseMenu::describe(eng::Describe<PauseMenu>& d) {
    RUBBLE_FIELD(d, bld);
    RUBBLE_FIELD(d, controls);
    RUBBLE_FIELD(d, body);
    RUBBLE_FIELD(d, cams);
    RUBBLE_FIELD(d, mapcam);
    RUBBLE_FIELD(d, Ms);
    RUBBLE_FIELD(d, Player);
    RUBBLE_FIELD(d, help);
    RUBBLE_FIELD(d, gun);
    RUBBLE_FIELD(d, sldrGS);
    RUBBLE_FIELD(d, sldrScat);
    RUBBLE_FIELD(d, sldrPQ);
    RUBBLE_FIELD(d, sldrSens);
    RUBBLE_FIELD(d, sldrFOV);
    RUBBLE_FIELD(d, Sound);
    RUBBLE_FIELD(d, drpdnQS);
    RUBBLE_FIELD(d, drpdnQS2);
    RUBBLE_FIELD(d, drpdnAA);
    RUBBLE_FIELD(d, drpdnUTS);
    RUBBLE_FIELD(d, drpdnSD);
    RUBBLE_FIELD(d, drpdnSQ);
    RUBBLE_FIELD(d, drpdnTQ);
    RUBBLE_FIELD(d, drpdnCol);
    RUBBLE_FIELD(d, drpdnLite);
    RUBBLE_FIELD(d, drpdnPack);
    RUBBLE_FIELD(d, drpdnDebris);
    RUBBLE_FIELD(d, graph);
    RUBBLE_FIELD(d, game);
    RUBBLE_FIELD(d, Prosettings);
    RUBBLE_FIELD(d, deskquite);
    RUBBLE_FIELD(d, menuquite);
    RUBBLE_FIELD(d, pausepresser);
    RUBBLE_FIELD(d, EVisTgl);
    RUBBLE_FIELD(d, CDmgTgl);
    RUBBLE_FIELD(d, CollapsTgl);
    RUBBLE_FIELD(d, PhysTgl);
    RUBBLE_FIELD(d, ExLightTgl);
    RUBBLE_FIELD(d, TerDeformTgl);
    RUBBLE_FIELD(d, smokeTgl);
    RUBBLE_FIELD(d, addDebTgl);
    RUBBLE_FIELD(d, AOTgl);
    RUBBLE_FIELD(d, vignetteTgl);
    RUBBLE_FIELD(d, Tgldebr);
    RUBBLE_FIELD(d, debrT);
    RUBBLE_FIELD(d, hudGS);
    RUBBLE_FIELD(d, debsLvlSlid);
    RUBBLE_FIELD(d, gams);
    RUBBLE_FIELD(d, ambientOcclusion);
    RUBBLE_FIELD(d, vignette);
    RUBBLE_FIELD(d, focusOnOpen);
    RUBBLE_METHOD(d, Begin);
    RUBBLE_METHOD(d, Pause);
    RUBBLE_METHOD(d, Contine);
    RUBBLE_METHOD(d, Contin);
    RUBBLE_METHOD(d, ToggleVisExplosion);
    RUBBLE_METHOD(d, ToggleCollisionDamage);
    RUBBLE_METHOD(d, ToggleCollapses);
    RUBBLE_METHOD(d, LightExpl);
    RUBBLE_METHOD(d, AdditDeb);
    RUBBLE_METHOD(d, AmbientOcclusion);
    RUBBLE_METHOD(d, Vignette);
    RUBBLE_METHOD(d, SmokeToggle);
    RUBBLE_METHOD(d, ToggleTerrainDeform);
    RUBBLE_METHOD(d, ToggleBetterPhysics);
    RUBBLE_METHOD(d, DynamicDestructions);
    RUBBLE_METHOD(d, NewPhysics);
    RUBBLE_METHOD(d, Collapses);
    RUBBLE_METHOD(d, GameSpeed);
    RUBBLE_METHOD(d, GameSpeedB);
    RUBBLE_METHOD(d, PhysQualSpeed);
    RUBBLE_METHOD(d, PhysQualSpeedB);
    RUBBLE_METHOD(d, FXvol);
    RUBBLE_METHOD(d, Musvol);
    RUBBLE_METHOD(d, FOV);
    RUBBLE_METHOD(d, FOVB);
    RUBBLE_METHOD(d, Sensetivity);
    RUBBLE_METHOD(d, SensetivityB);
    RUBBLE_METHOD(d, Scat);
    RUBBLE_METHOD(d, DebriesAmount);
    RUBBLE_METHOD(d, DebrChance);
    RUBBLE_METHOD(d, CollisionQuality);
    RUBBLE_METHOD(d, ExplosionPack);
    RUBBLE_METHOD(d, LiteExpl);
    RUBBLE_METHOD(d, Debries);
    RUBBLE_METHOD(d, Explos);
    RUBBLE_METHOD(d, ClearDebr);
    RUBBLE_METHOD(d, GameSettings);
    RUBBLE_METHOD(d, Help);
    RUBBLE_METHOD(d, GraphicSettings);
    RUBBLE_METHOD(d, Weaponry);
    RUBBLE_METHOD(d, Maps);
    RUBBLE_METHOD(d, confdesk);
    RUBBLE_METHOD(d, confmenu);
    RUBBLE_METHOD(d, cancle);
    RUBBLE_METHOD(d, desk);
    RUBBLE_METHOD(d, menu);
    RUBBLE_METHOD(d, ReScene);
    RUBBLE_METHOD(d, GamePage);
    RUBBLE_METHOD(d, Quality);
    RUBBLE_METHOD(d, Quality2);
    RUBBLE_METHOD(d, TQ);
    RUBBLE_METHOD(d, UTS);
    RUBBLE_METHOD(d, ShadDist);
    RUBBLE_METHOD(d, AA);
    RUBBLE_METHOD(d, ShadQual);
    RUBBLE_METHOD(d, DebrisBudget);
}

// Fills only what is unset, so references assigned in the level win and a repeated call keeps what
// was found before. Begin and Pause both call it, which lets an object that appeared after the
// scene start be picked up at the next opening.
void PauseMenu::bind_level() {
    eng::Scene& sc = object()->scene();
    if (!Player) Player = sc.find_with_tag("Player");
    eng::Object* player = Player.get();
    // The HUD is searched from the top of the rig because it need not sit below the player's
    // camera object.
    eng::Object* rig = pm_rig_root(player);
    if (!gun && player) {
        // SLite goes first: on a player with both components its object becomes the gun, and Shoot
        // is not looked for.
        if (const SLite* l = player->get_component_in_children<SLite>(true)) gun = l->object();
        else if (const Shoot* s = player->get_component_in_children<Shoot>(true)) gun = s->object();
    }
    const HUDController* hud = rig ? rig->get_component_in_children<HUDController>(true) : nullptr;
    if (!controls && hud) controls = hud->object();
    // The HUD's field refers to a holder object, while the menu's field of the same name is the
    // slider itself, hence the lookup.
    if (!hudGS && hud) hudGS = pm_slider(hud->hudGS);
    // Each effect keeps the first matching object, since its test fails once the reference is set.
    for (eng::Object* o : sc.objects()) {
        if (!ambientOcclusion && o->get_component("AmbientOcclusion")) ambientOcclusion = o;
        if (!vignette && o->get_component("Vignette")) vignette = o;
    }
}

void PauseMenu::Begin() {
    PM = this;
    // Has to come before the switches run: AmbientOcclusion and Vignette show or hide objects that
    // may only be found here.
    bind_level();
    const eng::Store& st = eng::engine().store();
    // Ties a toggle to its handler and its starting state. The toggle member is a reference into
    // this menu, so rows must not outlive it; the local array ends with the call.
    struct Switch {
        eng::Ref<eng::Toggle>& toggle;
        void (PauseMenu::*handler)(bool);
        bool on;
    };
    // Keys beginning with No record that a feature was turned off, so with an empty store these
    // features start on: no NoSmoke key gives true. ColDamage works the other way round and starts
    // off.
    const Switch switches[] = {
        {EVisTgl, &PauseMenu::ToggleVisExplosion, !st.HasKey("NoVisExpl")},
        {CDmgTgl, &PauseMenu::ToggleCollisionDamage, st.HasKey("ColDamage")},
        {CollapsTgl, &PauseMenu::ToggleCollapses, !st.HasKey("NoCollapses")},
        {ExLightTgl, &PauseMenu::LightExpl, !st.HasKey("NoLight")},
        {addDebTgl, &PauseMenu::AdditDeb, !st.HasKey("NoAddDeb")},
        {AOTgl, &PauseMenu::AmbientOcclusion, !st.HasKey("NoAO")},
        {vignetteTgl, &PauseMenu::Vignette, !st.HasKey("NoVignette")},
        {smokeTgl, &PauseMenu::SmokeToggle, !st.HasKey("NoSmoke")},
        {TerDeformTgl, &PauseMenu::ToggleTerrainDeform, false},
        {PhysTgl, &PauseMenu::ToggleBetterPhysics, false},
    };
    // Show each state without notification, then run its handler exactly once.
    for (const Switch& s : switches) {
        // The toggle is optional but the handler is not: the state takes effect even in a level
        // whose menu lacks that control.
        if (eng::Toggle* t = s.toggle.get()) t->set_is_on_without_notify(s.on);
        (this->*s.handler)(s.on);
    }
    // Without a stored level the slider goes to 0, which lies inside the -1 to 5 that
    // DebriesAmount accepts.
    if (eng::Slider* s = debsLvlSlid.get()) s->set_value(static_cast<float>(st.GetInt("type", 0)));
    eng::AudioListener::set_volume(SS::MastV);
    if (eng::AudioSource* m = Ms.get()) m->volume = SS::MscV;
    // The stored field of view and look speed reach the cameras and look controls at once.
    if (eng::Object* p = Player.get())
        if (eng::Camera* c = p->get_component<eng::Camera>()) c->fieldOfView = SS::FOV;
    for (const auto& c : cams)
        if (eng::Camera* cam = c.get()) cam->fieldOfView = SS::FOV;
    give_desktop_look_speed();
    GameSettings();
    // Replaces the 0.25 that gams is declared with, so a resume that no Pause came before uses the
    // recorded speed.
    gams = SS::rate;
    if (eng::Slider* s = hudGS.get()) s->set_value(SS::rate);
}

// Hands SS::sens to whichever look controls the rig has. The controller on the parent is tried
// only when the player's object has no MouseRotator. Contine relies on this call to undo the
// rotation speed of 0 that Pause gives the MouseRotator.
void PauseMenu::give_desktop_look_speed() {
    eng::Object* p = Player.get();
    if (!p) return;
    if (auto* look = p->get_component<LookRotator>()) look->speed = SS::sens;
    if (auto* r = p->get_component<eng::MouseRotator>()) {
        r->rotationSpeed = SS::sens;
    } else if (eng::Object* up = p->parent()) {
        if (auto* fpc = up->get_component<eng::FirstPersonController>()) {
            fpc->mouseLook.xSensitivity = SS::sens;
            fpc->mouseLook.ySensitivity = SS::sens;
        }
    }
}

// The calls come in pairs: false on opening remembers whether the controller was locking the
// pointer, true on closing brings back just that. With no controller on the player's parent, false
// is remembered and closing leaves the pointer alone.
void PauseMenu::lock_pointer_for_play(bool play) {
    eng::Input& in = eng::engine().input();
    eng::Object* p = Player.get();
    eng::Object* up = p ? p->parent() : nullptr;
    auto* fpc = up ? up->get_component<eng::FirstPersonController>() : nullptr;
    if (!play) {
        // The desktop look would lock the pointer again at the first click on the menu.
        pointer_was_locked_ = fpc && fpc->mouseLook.lockCursor;
        // Cleared only after the line above has read it; the other way round, false would be
        // remembered and play would resume with a free pointer.
        if (fpc) fpc->mouseLook.lockCursor = false;
        in.set_cursor_locked(false);
        return;
    }
    if (fpc && pointer_was_locked_) {
        fpc->mouseLook.lockCursor = true;
        in.set_cursor_locked(true);
    }
    // Used up here, so a later resume with no opening before it does not lock the pointer.
    pointer_was_locked_ = false;
}

// The order carries the logic: field of view and look speed are first read back from the live
// objects, the controls are then filled from the record, and the rate drops to 0 only after the
// running speed has been kept.
void PauseMenu::Pause() {
    bind_level();
    show(controls, false);
    if (eng::Camera* c = mapcam.get()) c->set_enabled(false);
    // Retention is in tenths: a damaged stored value would otherwise stay beside a full slider.
    SS::debries = std::clamp(SS::debries, 0, 10);
    if (eng::Slider* s = Tgldebr.get()) s->set_value(static_cast<float>(SS::debries));
    // A stored 7 reads 70%. A damaged 25 has been cut to 10 above and reads 100%.
    if (eng::Text* t = debrT.get()) t->text = pm_percent_text(SS::debries);
    // Must run while SS::rate still holds the running speed; after the stop further down the
    // slider would receive 0.
    pm_set_slider(sldrGS, SS::rate);
    pm_set_slider(sldrPQ, SS::FDT);
    // The size checks let a level supply fewer sliders than the two this menu knows.
    if (Sound.size() > 0) pm_set_slider(Sound[0], SS::FXV);
    if (Sound.size() > 1) pm_set_slider(Sound[1], SS::MscV);
    eng::Object* p = Player.get();
    // The live camera wins over the record, so a field of view changed during play survives and is
    // stored on resume.
    if (const eng::Camera* c = p ? p->get_component<eng::Camera>() : nullptr) SS::FOV = c->fieldOfView;
    pm_set_slider(sldrFOV, SS::FOV);
    pm_set_slider(sldrScat, SS::Scat);
    // The record outlives the scene, so a choice made in an earlier level or run is the one
    // that plays; the lists of a new scene would otherwise show their defaults.
    pm_show_list(drpdnCol, SS::col);
    pm_show_list(drpdnLite, SS::liteexpl);
    pm_show_list(drpdnPack, SS::explosionpack);
    // The speed is saved before it is zeroed, because SS::sens is what resuming gives back. At 0
    // the view does not turn with the mouse behind the menu.
    if (auto* r = p ? p->get_component<eng::MouseRotator>() : nullptr) {
        SS::sens = r->rotationSpeed;
        r->rotationSpeed = 0;
    } else if (eng::Object* up = p ? p->parent() : nullptr) {
        // The record has a single look speed, so the x value stands for both axes; resuming writes
        // it to x and y alike.
        if (const auto* fpc = up->get_component<eng::FirstPersonController>()) SS::sens = fpc->mouseLook.xSensitivity;
    }
    pm_set_slider(sldrSens, SS::sens);
    show(gun, false);
    lock_pointer_for_play(false);
    if (eng::Object* q = drpdnQS.get())
        if (auto* d = q->get_component_in_children<eng::Dropdown>(true)) d->set_value(eng::quality().level());
    show_debris_budget();
    // The map viewer runs at its own speed; the speed to resume play at stays the player's.
    const Mapper* maps = Mapper::M;
    if (!maps || !maps->inuse) gams = SS::rate;
    // Comes after gams is taken; swapped, 0 would be kept and the game would resume frozen.
    // Playing at 0.5 gives gams 0.5 and rate 0, and Contine turns the rate back into 0.5.
    SS::rate = 0;
    pm_apply_speed();
    show(Prosettings, false);
    GameSettings();
    // Focus is set last because the control to select may sit on a page that GameSettings has only
    // just shown.
    if (eng::Object* f = focusOnOpen.get()) eng::EventSystem::of(object()->scene()).select(f);
}

// Writes values of the static record only. The switches keep their own flags through their
// handlers, and the game speed is not among these values: store_before_leaving writes it
// separately.
void PauseMenu::store_settings() const {
    eng::Store& st = eng::engine().store();
    // One transaction: a crash halfway never leaves half of the settings written.
    eng::StoreGroup group(st);
    st.SetInt("type", SS::type);
    st.SetInt("liteexpl", SS::liteexpl);
    st.SetInt("debries", SS::debries);
    st.SetInt("glas", SS::glas);
    st.SetInt("col", SS::col);
    st.SetInt("explosion", SS::explosion);
    st.SetFloat("reloadmultiply", SS::reloadmultiply);
    st.SetFloat("sens", SS::sens);
    st.SetFloat("MscV", SS::MscV);
    st.SetFloat("FXV", SS::FXV);
    st.SetFloat("FOV", SS::FOV);
    st.SetFloat("MastV", SS::MastV);
    st.SetFloat("Scat", SS::Scat);
}

// Also serves Weaponry and Maps, which close the menu on the way to their own view. It does not
// touch the paused flag of Pausepress; Contin and Maps clear that themselves.
void PauseMenu::Contine() {
    // Takes gams, since SS::rate is still 0 at this point.
    if (eng::Slider* s = hudGS.get()) s->set_value(gams);
    show(controls, true);
    eng::Object* p = Player.get();
    if (eng::Camera* c = p ? p->get_component<eng::Camera>() : nullptr) c->fieldOfView = SS::FOV;
    if (eng::Camera* c = mapcam.get()) c->set_enabled(true);
    show(gun, true);
    SS::rate = gams;
    pm_apply_speed();
    give_desktop_look_speed();
    lock_pointer_for_play(true);
    store_settings();
    object()->set_active(false);
}

// Goes through Pausepress and not straight to Contine, so that its paused flag agrees with the
// closed menu. With no Pausepress to be found, nothing happens.
void PauseMenu::Contin() {
    eng::Object* pp = pausepresser.get();
    Pausepress* press = pp ? pp->get_component<Pausepress>() : nullptr;
    if (!press) return;
    press->Cont();
    press->paused = false;
}

// Switches -------------------------------------------------------------------------------------

void PauseMenu::ToggleVisExplosion(bool stat) {
    // Explos writes the same field, so whichever ran last decides. The store keeps the off state:
    // switching on passes false for NoVisExpl, which fits the negated HasKey test in Begin.
    SS::explosion = stat ? 1 : 0;
    set_store_flag("NoVisExpl", !stat);
}

void PauseMenu::ToggleCollisionDamage(bool stat) {
    // ProDest belongs to the settings instance, not to the static record. Without an instance the
    // choice is still stored, and Begin reads it at the next scene start.
    if (SS* ss = SS::SS) ss->ProDest = stat;
    set_store_flag("ColDamage", stat);
}

void PauseMenu::ToggleCollapses(bool stat) {
    if (SS* ss = SS::SS) ss->Collapses = stat;
    set_store_flag("NoCollapses", !stat);
}

void PauseMenu::LightExpl(bool stat) {
    if (SS* ss = SS::SS) ss->Light = stat;
    set_store_flag("NoLight", !stat);
}

void PauseMenu::AdditDeb(bool stat) {
    if (SS* ss = SS::SS) ss->AdditionDebs = stat;
    set_store_flag("NoAddDeb", !stat);
}

void PauseMenu::AmbientOcclusion(bool stat) {
    // Acts on the whole object that carries the effect, so anything else on that object appears
    // and disappears with it.
    show(ambientOcclusion, stat);
    set_store_flag("NoAO", !stat);
}

void PauseMenu::Vignette(bool stat) {
    show(vignette, stat);
    set_store_flag("NoVignette", !stat);
}

void PauseMenu::SmokeToggle(bool stat) {
    if (SS* ss = SS::SS) ss->Smoke = stat;
    set_store_flag("NoSmoke", !stat);
}

void PauseMenu::ToggleTerrainDeform(bool stat) {
    if (SS* ss = SS::SS) ss->TerDeform = stat;
    set_store_flag("TerDeform", stat);
}

void PauseMenu::ToggleBetterPhysics(bool stat) {
    SS::NP = stat;
    set_store_flag("NP", !stat);
}

void PauseMenu::DynamicDestructions(bool enable) { ToggleCollisionDamage(enable); }

void PauseMenu::NewPhysics(bool enable) { ToggleBetterPhysics(enable); }

void PauseMenu::Collapses(bool enable) {
    if (SS* ss = SS::SS) ss->Collapses = enable;
    set_store_flag("CollapsesDisable", !enable);
}

// Sliders --------------------------------------------------------------------------------------

void PauseMenu::GameSpeed() { gams = pm_slider_value(sldrGS); }

// Changes the speed to resume at and leaves SS::rate alone, so the game stays stopped behind the
// menu. gams is set after the slider, so the given speed stands even if the slider's handler ran
// in between.
void PauseMenu::GameSpeedB(float speed) {
    pm_set_slider(sldrGS, speed);
    gams = speed;
}

void PauseMenu::PhysQualSpeed() {
    // A missing slider reads 0, which the check below turns away, leaving the current step as it
    // was.
    const float v = pm_slider_value(sldrPQ);
    // The physics step is divided by this value: zero or less would stop or reverse physics.
    if (!(v > 0) || !std::isfinite(v)) return;
    SS::FDT = v;
}

void PauseMenu::PhysQualSpeedB(float speed) {
    // The negated comparison also catches NaN, because comparing with NaN gives false; isfinite
    // then excludes infinity. Testing before the slider is touched keeps a rejected value out of
    // both slider and record.
    if (!(speed > 0) || !std::isfinite(speed)) return;
    pm_set_slider(sldrPQ, speed);
    SS::FDT = speed;
}

void PauseMenu::FXvol() {
    if (!Sound.empty()) SS::FXV = pm_slider_value(Sound[0]);
}

void PauseMenu::Musvol() {
    // Only the record changes here; Update carries the value on to the music source.
    if (Sound.size() > 1) SS::MscV = pm_slider_value(Sound[1]);
}

void PauseMenu::Update() {
    // The music follows its slider live while the menu is open.
    if (eng::AudioSource* m = Ms.get()) m->volume = SS::MscV;
}

void PauseMenu::FOV() {
    const float v = pm_slider_value(sldrFOV);
    for (const auto& c : cams)
        if (eng::Camera* cam = c.get()) cam->fieldOfView = v;
    if (eng::Object* p = Player.get())
        if (eng::Camera* c = p->get_component<eng::Camera>()) c->fieldOfView = v;
    SS::FOV = v;
}

void PauseMenu::FOVB(float speed) {
    SS::FOV = speed;
    pm_set_slider(sldrFOV, speed);
    if (eng::Object* p = Player.get())
        if (eng::Camera* c = p->get_component<eng::Camera>()) c->fieldOfView = speed;
    for (const auto& c : cams)
        if (eng::Camera* cam = c.get()) cam->fieldOfView = speed;
}

// The look controls are not touched, so the view stays still under the open menu. The new speed
// reaches them through give_desktop_look_speed on resume.
void PauseMenu::Sensetivity() { SS::sens = pm_slider_value(sldrSens); }

void PauseMenu::SensetivityB(float speed) {
    pm_set_slider(sldrSens, speed);
    SS::sens = speed;
}

void PauseMenu::Scat() {
    const float v = pm_slider_value(sldrScat);
    SS::Scat = v;
    // Hands the value to the weapon already in the level. Looking on the gun object itself fits
    // bind_level, which picks the very object that carries the SLite or Shoot.
    if (const eng::Object* g = gun.get()) {
        if (auto* l = g->get_component<SLite>()) l->scat = v;
        if (auto* s = g->get_component<Shoot>()) s->scat = v;
    }
}

// Cuts toward zero, then limits to -1 to 5: 3.9 gives 3, -0.5 gives 0 and 7 gives 5. The limit is
// applied to the float, so even a huge input cannot overflow the cast; NaN and infinity change
// nothing.
void PauseMenu::DebriesAmount(float amt) {
    if (!std::isfinite(amt)) return;
    const float t = std::trunc(amt);
    SS::type = t < -1 ? -1 : t > 5 ? 5 : static_cast<int>(t);
    eng::engine().store().SetInt("type", SS::type);
}

void PauseMenu::DebrChance() {
    const eng::Slider* s = Tgldebr.get();
    const float v = s ? s->value() : 0;
    // The wide clamp only keeps the cast inside the range of int; the working range of 0 to 10 is
    // enforced by Pause. NaN and infinity become 0.
    SS::debries = std::isfinite(v) ? static_cast<int>(std::trunc(std::clamp(v, -1e6f, 1e6f))) : 0;
    if (eng::Text* t = debrT.get()) t->text = pm_percent_text(SS::debries);
    eng::engine().store().SetInt("debries", SS::debries);
}

// Option lists ---------------------------------------------------------------------------------

void PauseMenu::CollisionQuality(int i) { SS::col = i; }
// The record takes the list index as it is, here and in the neighbouring handlers, so reordering a
// list's entries changes what a stored number means.
void PauseMenu::ExplosionPack(int i) { SS::explosionpack = i; }
void PauseMenu::LiteExpl(int i) { SS::liteexpl = i; }
// Sets the field that DebrChance also sets, but leaves the rest to others: Pause redraws the label
// and store_settings writes the value.
void PauseMenu::Debries(int i) { SS::debries = i; }
void PauseMenu::Explos(int i) { SS::explosion = i; }

void PauseMenu::ClearDebr(bool j) {
    eng::Scene& sc = object()->scene();
    // The list is collected beforehand and owned here, so destroying objects does not disturb the
    // walk over it.
    const std::vector<eng::Object*> all = sc.find_all_with_tag("Debries");
    // With j false the step is 2: of five objects, indexes 0, 2 and 4 are visited. A tagged object
    // without a Rigidbody is kept but still counts as a step.
    for (size_t i = 0; i < all.size(); i += j ? 1 : 2)
        if (all[i]->get_component<eng::Rigidbody>()) sc.destroy(all[i]);
}

// Pages ----------------------------------------------------------------------------------------

void PauseMenu::GameSettings() {
    // Begin and Pause both call this, so the menu opens here whatever page was showing when it
    // closed.
    show(Prosettings, false);
    show(graph, false);
    show(help, false);
    show(game, true);
}

void PauseMenu::Help() {
    show(Prosettings, false);
    show(graph, false);
    show(game, false);
    show(help, true);
}

void PauseMenu::Weaponry() {
    show(Prosettings, false);
    show(graph, false);
    show(game, false);
    show(help, false);
    Contine();
    // Opening takes the speed just restored as the one to resume at.
    if (Weaponer* w = Weaponer::W) w->Changer();
}

void PauseMenu::Maps() {
    show(Prosettings, false);
    show(graph, false);
    show(game, false);
    show(help, false);
    eng::Object* p = Player.get();
    pm_call_named(p, "Mapper", "MapViewer");
    Contine();
    // The menu is closed here, not by the cancel input: the next Escape must open it again.
    if (eng::Object* pp = pausepresser.get())
        if (auto* press = pp->get_component<Pausepress>()) press->paused = false;
    // Runs after Contine, so the editor starts with the rate and the look controls already
    // restored.
    if (bld) pm_call_named(p, "Builder", "BuildStart");
}

// Exits ----------------------------------------------------------------------------------------

void PauseMenu::confdesk() {
    // The two questions exclude each other: each one hides the other before it appears.
    show(menuquite, false);
    show(deskquite, true);
}

void PauseMenu::confmenu() {
    eng::Input& in = eng::engine().input();
    if (!bld) {
        in.set_cursor_locked(false);
        // Only the engine's scale goes to 1. SS::rate stays 0, which is what lets cancle stop the
        // game again through pm_apply_speed.
        eng::time().set_scale(1);
        show(deskquite, false);
        show(menuquite, true);
        return;
    }
    // In the editor the button closes the menu without asking. This path does not pass through
    // Contine, so the look speed, the gun and the paused flag are restored here, and the rate
    // becomes 1 whatever gams holds.
    SS::rate = 1;
    eng::time().set_scale(1);
    show(body, false);
    eng::Object* p = Player.get();
    if (auto* r = p ? p->get_component<eng::MouseRotator>() : nullptr) {
        r->rotationSpeed = SS::sens;
    } else if (eng::Object* up = p ? p->parent() : nullptr) {
        if (auto* fpc = up->get_component<eng::FirstPersonController>()) {
            fpc->mouseLook.xSensitivity = SS::sens;
            fpc->mouseLook.ySensitivity = SS::sens;
        }
    }
    if (eng::Object* pp = pausepresser.get())
        if (auto* press = pp->get_component<Pausepress>()) press->paused = false;
    show(gun, true);
    object()->set_active(false);
    in.set_cursor_locked(false);
}

void PauseMenu::cancle() {
    // The main-menu confirmation ran the game at time scale 1 behind it: stop it again.
    const bool was_menu = shown(menuquite);
    // Hiding has to wait until was_menu is read, since afterwards neither question counts as
    // shown.
    show(deskquite, false);
    show(menuquite, false);
    // The leave-the-program question never changed the time scale, so it needs no correction. The
    // second test keeps a closed menu from touching the speed.
    if (was_menu && object()->active_in_hierarchy()) pm_apply_speed();
}

bool PauseMenu::asking() const { return shown(deskquite) || shown(menuquite); }

void PauseMenu::store_before_leaving() const {
    // Below, a speed of 0.25 is stored, while 0, NaN or infinity leaves the earlier GameSpeed in
    // place. NaN already fails the comparison; isfinite is there for infinity.
    store_settings();
    // The speed chosen in the open menu would only be stored on resume, which never comes.
    if (object()->active_in_hierarchy() && gams >= 0.005f && std::isfinite(gams))
        eng::engine().store().SetFloat("GameSpeed", gams);
}

void PauseMenu::desk() {
    store_before_leaving();
    eng::engine().request_quit();
}

void PauseMenu::menu() {
    store_before_leaving();
    eng::engine().scenes().LoadScene(1);
    // Frees the pointer whatever lock_pointer_for_play remembered, because the main menu is worked
    // with it.
    eng::engine().input().set_cursor_locked(false);
}

void PauseMenu::ReScene() {
    store_before_leaving();
    // Loads the running level again by its own index. The static record survives this, while the
    // new scene's Begin takes the switches from the store.
    eng::engine().scenes().LoadScene(eng::engine().scenes().active_index());
}

void PauseMenu::GamePage() {
    std::string page;
    // Reading or parsing may throw. A missing or damaged file ends in a warning and an unopened
    // page, and the exception does not leave the button handler.
    try {
        page = store_page_address(eng::read_json_asset("build.json"));
    } catch (const std::exception& e) {
        eng::log_warning(std::string("The store page address could not be read: ") + e.what());
        return;
    }
    if (page.empty()) {
        eng::log_warning("The build names no https store page");
        return;
    }
    open_store_page(page);
}

void PauseMenu::OnDestroy() {
    // The next scene's menu may have registered itself before this one is destroyed; clearing
    // without the test would wipe its pointer.
    if (PM == this) PM = nullptr;
}

}  // namespace game
