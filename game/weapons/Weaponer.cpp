/*
 * Runs a level's weapon menu and keeps track of what the player has equipped. cpack is the pack on
 * show, while usepack and cgun name the equipped weapon, so browsing packs changes nothing until
 * SetWeapon or EquipWeapon runs. Both end in set_launch_template, which hands the chosen template
 * to the touch launcher and keeps it here as well. Changer stops the game and opens the panel;
 * GoPlay undoes that and puts the equipped template back. Typed custom values pass through
 * set_custom into customstats and the store, and reach the charge template only in EquipWeapon.
 */
#include "game/weapons/Weaponer.h"

#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/language/local_number.h"
#include "game/language/tr.h"
#include "game/settings/scenesettings.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/show.h"
#include "game/weapons/Baller.h"
#include "game/weapons/Charge.h"
#include "game/weapons/SLite.h"
#include "game/weapons/custom_charge.h"

namespace game {

namespace {

using SS = scenesettings;

// These three arrays run in parallel with customstats and inputStats: index 0 is power, 1 radius,
// 2 duration. The same index picks the store key, the default and the acceptance rule, so a
// reordering must touch them together.
constexpr const char* kCustomKeys[3] = {"CusPower", "CusRadius", "CusDuration"};
constexpr float kCustomDefaults[3] = {100, 1.5f, 0.2f};
constexpr CustomStat kStats[3] = {CustomStat::Power, CustomStat::Radius, CustomStat::Duration};

// Takes SS::rate into effect. Callers set the rate first; without a scenesettings instance the
// engine's time scale is set directly.
void wm_apply_speed() {
    if (SS* ss = SS::SS) ss->SetSpeed();
    else eng::time().set_scale(SS::rate);
}

// The text and the visibility belong to the row's first child, not to the row itself. Rows the
// scene does not have are passed over, so a button may carry fewer than three.
void wm_set_row(const eng::Transform& stats, int row, const std::string& text, bool shown) {
    if (row >= stats.child_count()) return;
    const eng::Transform* r = stats.child(row);
    if (r->child_count() == 0) return;
    eng::Object* holder = r->child(0)->object();
    if (auto* t = holder->get_component<eng::Text>()) t->text = text;
    if (holder->active_self() != shown) holder->set_active(shown);
}

// The desktop look locks the pointer again at the first click; the menu needs it free.
eng::FirstPersonController* wm_active_look(eng::Scene& s) {
    for (eng::Object* o : s.objects())
        if (auto* f = o->get_component<eng::FirstPersonController>(); f && o->active_in_hierarchy()) return f;
    return nullptr;
}

// The HUD of the rig being played: the camera tagged "Player" sits in it.
eng::Object* wm_play_hud(eng::Scene& s) {
    // Climbs from the tagged camera to the top of its rig and searches down from there, because
    // the HUD need not be below the camera.
    eng::Object* o = s.find_with_tag("Player");
    while (o && o->parent()) o = o->parent();
    const HUDController* hud = o ? o->get_component_in_children<HUDController>(true) : nullptr;
    return hud ? hud->object() : nullptr;
}

}  // namespace

void GunPack::describe(eng::Describe<GunPack>& d) {
    RUBBLE_FIELD(d, packName);
    RUBBLE_FIELD(d, pack);
    RUBBLE_FIELD(d, wepPref);
    RUBBLE_FIELD(d, shootable);
}

void Weaponer::describe(eng::Describe<Weaponer>& d) {
    RUBBLE_FIELD(d, inuse);
    RUBBLE_FIELD(d, customBul);
    RUBBLE_FIELD(d, customBulFire);
    RUBBLE_FIELD(d, explosVisPresets);
    RUBBLE_FIELD(d, menubat);
    RUBBLE_FIELD(d, setter);
    RUBBLE_FIELD(d, placeUI);
    RUBBLE_FIELD(d, curWeapon);
    RUBBLE_FIELD(d, packTabs);
    RUBBLE_FIELD(d, packs);
    RUBBLE_FIELD(d, suggestStatsT);
    RUBBLE_FIELD(d, inputStats);
    RUBBLE_FIELD(d, shootTgl);
    RUBBLE_METHOD(d, Changer);
    RUBBLE_METHOD(d, GoPlay);
    RUBBLE_METHOD(d, SetPack);
    RUBBLE_METHOD(d, SetWeapon);
    RUBBLE_METHOD(d, SetCPower);
    RUBBLE_METHOD(d, SetCRadius);
    RUBBLE_METHOD(d, SetCDuration);
    RUBBLE_METHOD(d, FireMod);
    RUBBLE_METHOD(d, EquipWeapon);
}

void Weaponer::Awake() {
    // The colours are taken here, before a SetPack call can paint a tab in the accent colour;
    // mark_tab restores from them. A missing tab still adds an entry, which keeps the indexes
    // equal to those of packTabs.
    W = this;
    for (const auto& t : packTabs) tab_colours_.push_back(t ? t->color : eng::vec4(1));
}

void Weaponer::OnDestroy() {
    // If another menu has since set W to itself, its pointer must survive the removal of this one.
    if (W == this) W = nullptr;
}

void Weaponer::Start() {
    // The launcher's buttons live in the touch player's file, which cannot point into this one.
    if (!menubat) menubat = eng::Ref<eng::Object>(scene().find_path("/Touch player/HUD"));
    if (!placeUI) placeUI = eng::Ref<eng::Object>(scene().find_path("/Touch player/HUD/Place"));
    // Closes the panel and, with usepack and cgun still 0, equips the first weapon of the first
    // pack. The marker is placed separately below, since GoPlay does not move it.
    GoPlay();
    if (!packs.empty()) place_marker(packs[0], 0);
    eng::Store& st = eng::engine().store();
    for (int i = 0; i < 3; ++i) {
        const float v = st.GetFloat(kCustomKeys[i], kCustomDefaults[i]);
        // Stored values face the same rule as typed ones: a stored radius of 0 is refused and 1.5
        // is used. The store itself is not rewritten in that case.
        if (custom_value_accepted(kStats[i], v)) {
            customstats[static_cast<size_t>(i)] = v;
        } else {
            eng::log_warning(object()->path() + ": stored " + kCustomKeys[i] + " " + float_text(v) +
                             " is refused; " + float_text(kCustomDefaults[i]) + " is used");
            customstats[static_cast<size_t>(i)] = kCustomDefaults[i];
        }
        if (static_cast<size_t>(i) < inputStats.size())
            if (eng::InputField* f = inputStats[static_cast<size_t>(i)].get())
                f->set_text(float_text(customstats[static_cast<size_t>(i)]));
    }
    // Whether the key exists is the whole setting; FireMod writes or deletes it and its text is
    // not read.
    if (eng::Toggle* t = shootTgl.get()) t->set_is_on_without_notify(st.HasKey("Firing"));
    // No power was just typed, so the recommendations build on the computed power rather than on
    // the stored one.
    SuggestRecalc(false);
}

eng::Object* Weaponer::launch_template() const {
    // The touch launcher's own template wins while there is one, so a template set there directly
    // is also what this menu reports as equipped.
    if (SLite* l = SLite::SL) return l->launchTemplate.get();
    return equipped_.get();
}

void Weaponer::set_launch_template(eng::Object* t) {
    // Kept even when a launcher exists, so the choice can still be answered if the launcher goes
    // away.
    equipped_ = eng::Ref<eng::Object>(t);
    if (SLite* l = SLite::SL) l->launchTemplate = eng::Ref<eng::Object>(t);
}

eng::Object* Weaponer::equipped() const { return launch_template(); }

bool Weaponer::equipped_launched() const {
    // Asks which of the two custom templates is really equipped, not where the toggle stands. The
    // toggle may have been flipped since Equip was pressed.
    if (usepack == kCustomPack) return launch_template() == customBulFire.get();
    // An index without an entry counts as launched, which keeps the place button hidden.
    if (usepack < 0 || static_cast<size_t>(usepack) >= packs.size()) return true;
    const GunPack& p = packs[static_cast<size_t>(usepack)];
    return cgun >= 0 && static_cast<size_t>(cgun) < p.shootable.size() ? p.shootable[static_cast<size_t>(cgun)]
                                                                          : true;
}

int Weaponer::equipped_pack_size() const {
    if (usepack < 0 || static_cast<size_t>(usepack) >= packs.size()) return 0;
    return static_cast<int>(packs[static_cast<size_t>(usepack)].wepPref.size());
}

// SetWeapon works on the pack on show, so cpack is lent the equipped pack for the call and then
// put back. With pack 2 on show and pack 0 equipped, choosing weapon 1 leaves usepack 0, cgun 1
// and cpack 2. The custom pack is excluded because its charge is equipped through EquipWeapon.
void Weaponer::choose_in_pack(int wp) {
    if (usepack == kCustomPack || wp < 0 || wp >= equipped_pack_size()) return;
    const int shown = cpack;
    cpack = usepack;
    SetWeapon(wp);
    cpack = shown;
    // SetWeapon leaves the place button alone. In the menu GoPlay refreshes it on closing, but
    // here the game may go on without that call.
    show_place_button();
}

void Weaponer::Changer() {
    // Opened twice, the held speed would become the stopped one.
    if (inuse) {
        SetPack(cpack);
        return;
    }
    PauseMenu* pm = PauseMenu::PM;
    // The running speed must be saved before the rate becomes 0, since GoPlay reads it back from
    // gams.
    if (pm) pm->gams = SS::rate;
    SS::rate = 0;
    wm_apply_speed();
    inuse = true;
    show(menubat, false);
    // The desktop rig's HUD is not `menubat`, and would show through the menu.
    if (eng::Object* hud = wm_play_hud(scene()); hud && hud != menubat.get() && hud->active_self()) {
        // Remembered only if it was showing, so GoPlay does not bring up a HUD that something else
        // had hidden.
        hud->set_active(false);
        hidden_hud_ = eng::Ref<eng::Object>(hud);
    }
    show(setter, true);
    if (eng::FirstPersonController* f = wm_active_look(scene())) {
        // Noted before the lock is released; GoPlay locks the pointer again only if it was locked
        // at this point.
        look_was_locked_ = f->mouseLook.lockCursor;
        f->mouseLook.lockCursor = false;
    }
    eng::engine().input().set_cursor_locked(false);
    SetPack(cpack);
}

void Weaponer::GoPlay() {
    // Also runs from Start, without a Changer before it, so the rate then comes from whatever gams
    // holds at that moment.
    if (PauseMenu* pm = PauseMenu::PM) SS::rate = pm->gams;
    wm_apply_speed();
    inuse = false;
    show(menubat, true);
    show(hidden_hud_, true);
    hidden_hud_ = nullptr;
    show(setter, false);
    if (look_was_locked_)
        if (eng::FirstPersonController* f = wm_active_look(scene())) {
            f->mouseLook.lockCursor = true;
            eng::engine().input().set_cursor_locked(true);
        }
    // Cleared so that a second GoPlay without a Changer between does not seize the pointer.
    look_was_locked_ = false;
    // Sets the template again from usepack and cgun. The custom pack is left out: its template was
    // chosen by EquipWeapon, and cgun still refers to an ordinary pack's weapon.
    if (usepack != kCustomPack && usepack >= 0 && static_cast<size_t>(usepack) < packs.size()) {
        const GunPack& p = packs[static_cast<size_t>(usepack)];
        if (cgun >= 0 && static_cast<size_t>(cgun) < p.wepPref.size())
            set_launch_template(p.wepPref[static_cast<size_t>(cgun)].get());
    }
    show_place_button();
}

void Weaponer::show_place_button() const {
    // The button follows what is equipped: a launch/place switch flipped without equipping
    // again changes nothing until Equip is pressed.
    show(placeUI, !equipped_launched());
}

void Weaponer::SetPack(int pck) {
    // A bad index changes nothing, and the pack on show stays.
    if (pck < 0 || static_cast<size_t>(pck) >= packs.size()) return;
    // Must come before cpack is overwritten, as that is the only record of which panel is open.
    // Reopening the same pack hides it here and shows it again below.
    if (cpack >= 0 && static_cast<size_t>(cpack) < packs.size()) show(packs[static_cast<size_t>(cpack)].pack, false);
    cpack = pck;
    mark_tab();
    const GunPack& p = packs[static_cast<size_t>(pck)];
    eng::Object* marker = curWeapon ? curWeapon->object() : nullptr;
    // The custom pack has entry fields instead of weapon buttons to mark, so the marker goes and
    // no stats are filled in.
    if (pck == kCustomPack) {
        if (marker) marker->set_active(false);
        show(p.pack, true);
        return;
    }
    // cgun counts within the equipped pack, not necessarily this one, so the templates are
    // compared. With weapon 1 of pack 0 equipped and pack 2 opened, pack 2's weapon 1 is a
    // different template and the marker hides. The last test keeps two empty references from
    // counting as a match.
    const bool here = cgun >= 0 && static_cast<size_t>(cgun) < p.wepPref.size() &&
                      p.wepPref[static_cast<size_t>(cgun)].get() == launch_template() && launch_template();
    if (marker && marker->active_self() != here) marker->set_active(here);
    show(p.pack, true);
    fill_stats(p);
}

void Weaponer::mark_tab() const {
    // The open pack's tab takes the accent colour; the others look as the scene made them.
    // Colour only: a bolder label would outgrow the narrow tabs in the longer languages.
    for (size_t i = 0; i < packTabs.size() && i < tab_colours_.size(); ++i)
        if (eng::Image* tab = packTabs[i].get())
            tab->color = static_cast<int>(i) == cpack ? eng::ui_style().accent : tab_colours_[i];
}

// Button i of the panel stands for weapon i of the pack, and the shorter of the two lists sets the
// limit. The numbers come from the templates, so the labels follow whatever values those hold when
// the pack is opened.
void Weaponer::fill_stats(const GunPack& p) const {
    const eng::Object* panel = p.pack.get();
    if (!panel) return;
    const eng::Transform& buttons = panel->transform();
    const int n = std::min(static_cast<int>(p.wepPref.size()), buttons.child_count());
    for (int i = 0; i < n; ++i) {
        const eng::Object* t = p.wepPref[static_cast<size_t>(i)].get();
        const eng::Transform& button = *buttons.child(i);
        // The stat rows sit under the button's third child; a button without one shows no numbers.
        if (!t || button.child_count() < 3) continue;
        const eng::Transform& stats = *button.child(2);
        if (const auto* c = t->get_component<Charge>()) {
            // The rows run radius, force, duration, unlike customstats, where power comes first.
            wm_set_row(stats, 0, local_number(float_text(c->radius)), true);
            wm_set_row(stats, 1, local_number(float_text(c->force)), true);
            wm_set_row(stats, 2, local_number(float_text(c->duration)), true);
        } else if (const auto* b = t->get_component<Baller>()) {
            // A ball has no radius field, so its x scale fills the size row, and the third row is
            // hidden for want of a duration.
            wm_set_row(stats, 0, local_number(float_text(t->transform().local_scale().x)), true);
            wm_set_row(stats, 1, std::to_string(b->force), true);
            wm_set_row(stats, 2, "", false);
        }
    }
}

// Lays the marker over button `wp` by canvas rectangles, so the two need not share a parent. It is
// switched on before the checks, and stays where it was if the button or the area cannot be found.
void Weaponer::place_marker(const GunPack& p, int wp) const {
    eng::RectTransform* m = curWeapon.get();
    if (!m) return;
    m->object()->set_active(true);
    const eng::Object* panel = p.pack.get();
    const eng::Object* parent = m->object()->parent();
    const auto* area = parent ? parent->get_component<eng::RectTransform>() : nullptr;
    if (!panel || !area || wp >= panel->transform().child_count()) return;
    if (const auto* b = panel->transform().child(wp)->object()->get_component<eng::RectTransform>()) {
        const eng::UIRect to = b->canvas_rect();
        // With both anchors at 0 and the pivot in the middle, the position is the button's centre
        // measured from the parent's minimum corner. A 100 by 40 button at (200, 300) in a parent
        // starting at (50, 20) gives position (200, 300) and size 112 by 52, a border of 6 on each
        // side.
        m->anchorMin = m->anchorMax = eng::vec2(0);
        m->pivot = eng::vec2(0.5f);
        m->anchoredPosition = to.center() - area->canvas_rect().min;
        m->sizeDelta = to.size + eng::vec2(12);
    }
}

// Equips weapon `wp` of the pack on show. Both indexes are checked before usepack and cgun change,
// so a refused call leaves the equipped weapon as it was.
void Weaponer::SetWeapon(int wp) {
    if (cpack < 0 || static_cast<size_t>(cpack) >= packs.size()) return;
    const GunPack& p = packs[static_cast<size_t>(cpack)];
    if (wp < 0 || static_cast<size_t>(wp) >= p.wepPref.size()) return;
    usepack = cpack;
    cgun = wp;
    place_marker(p, wp);
    set_launch_template(p.wepPref[static_cast<size_t>(wp)].get());
}

// `which` must be 0, 1 or 2, as it indexes the arrays unchecked. An accepted value is stored at
// once, but the charge template keeps its old numbers until EquipWeapon. A refused one changes
// neither customstats nor the store: "0" typed as radius while 1.5 is held puts 1.5 back with the
// notice "Must be above 0: kept 1.5".
void Weaponer::set_custom(int which, const std::string& val) {
    const size_t i = static_cast<size_t>(which);
    const CustomEntry e = judge_custom_value(kStats[i], val);
    if (e.verdict == CustomVerdict::Accepted) {
        customstats[i] = e.value;
        eng::engine().store().SetFloat(kCustomKeys[i], e.value);
        // Only a newly typed power becomes the basis of the recommendations; after a radius or
        // duration the computed power is.
        SuggestRecalc(which == 0);
        return;
    }
    eng::InputField* f = i < inputStats.size() ? inputStats[i].get() : nullptr;
    if (!f) return;
    f->set_text(float_text(customstats[i]));
    // The field shows the kept value again; the line under it says why the typed one went.
    const std::string kept = float_text(customstats[i]);
    switch (e.verdict) {
    case CustomVerdict::NotANumber: f->show_notice(tr("Not a number: kept {}", kept)); break;
    case CustomVerdict::TooLarge: f->show_notice(tr("Too large: kept {}", kept)); break;
    case CustomVerdict::Zero: f->show_notice(tr("Cannot be 0: kept {}", kept)); break;
    case CustomVerdict::NotAboveZero: f->show_notice(tr("Must be above 0: kept {}", kept)); break;
    case CustomVerdict::Accepted: break;
    }
}

void Weaponer::SetCPower(std::string val) { set_custom(0, val); }
void Weaponer::SetCRadius(std::string val) { set_custom(1, val); }
void Weaponer::SetCDuration(std::string val) { set_custom(2, val); }

void Weaponer::SuggestRecalc(bool power_typed) {
    // The defaults 100, 1.5 and 0.2 give "112.5", "2.3" and "0.3": the power is written in full,
    // the other two cut to one decimal.
    const std::array<float, 3> s = suggest_values(customstats[0], customstats[1], customstats[2], power_typed);
    const std::string texts[3] = {float_text(s[0]), one_decimal_text(s[1]), one_decimal_text(s[2])};
    for (size_t i = 0; i < 3 && i < suggestStatsT.size(); ++i)
        if (eng::Text* t = suggestStatsT[i].get()) t->text = texts[i];
}

// Records the choice for the next Start only; the equipped charge changes when EquipWeapon reads
// the toggle.
void Weaponer::FireMod(bool sht) {
    eng::Store& st = eng::engine().store();
    if (sht) st.SetString("Firing", "");
    else st.DeleteKey("Firing");
}

// Expects the custom pack to be on show. With another pack in cpack, usepack would name that one
// and GoPlay would replace the custom template with its weapon.
void Weaponer::EquipWeapon() {
    usepack = cpack;
    const bool fire = shootTgl && shootTgl->is_on();
    eng::Object* t = (fire ? customBulFire : customBul).get();
    if (!t) return;
    // The numbers are written into the template itself, so they must be set before the template is
    // handed to the launcher.
    if (auto* c = t->get_component_in_children<Charge>(true)) {
        // The peak falls at four fifths of the duration: 0.2 gives 0.16.
        c->peakTime = 0.8f * customstats[2];
        c->duration = customstats[2];
        c->radius = customstats[1];
        c->force = customstats[0];
        // Power 100 with radius 1.5 picks visual 1, and a negative power picks 0. If the list is
        // too short, the template keeps the visual it had.
        const size_t preset = static_cast<size_t>(custom_preset(customstats[0], customstats[1]));
        if (preset < explosVisPresets.size()) c->Explosion = explosVisPresets[preset];
    }
    set_launch_template(t);
}

}  // namespace game
