/*
 * Refreshes the HUD's text and reload bar each frame by polling the gun, the weapon menu and the
 * engine clock. Update first handles the toggle key, then passes the gun to weapon_line, which
 * prefers the menu's equipped weapon over the gun's own number. A readout whose reference is empty
 * is skipped, so a scene may leave some out.
 */
#include "game/ui/DesktopHUD.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/language/tr.h"
#include "game/ui/HUDController.h"
#include "game/weapons/Shoot.h"
#include "game/weapons/Weaponer.h"

namespace game {

namespace {

// Below this time scale the game counts as stopped (as scenesettings::SetSpeed does).
constexpr float kStopped = 0.005f;

std::string formatted(const char* format, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// The weapon's button in the menu names it for players ("Light rocket"); the template's name
// ("Rocket light") is the scene's.
std::string dh_player_name(const Weaponer& w) {
    // A negative pack turns into a huge unsigned number, so the size check below rejects it along
    // with packs past the end.
    const auto pack = static_cast<size_t>(w.equipped_pack());
    const int weapon = w.equipped_weapon();
    if (pack < w.packs.size())
        if (const eng::Object* panel = w.packs[pack].pack.get(); panel && weapon >= 0 && weapon < panel->transform().child_count())
            return panel->transform().child(weapon)->object()->name();
    // The caller must have checked that something is equipped, because this fallback dereferences
    // it.
    return w.equipped()->name();
}

}  // namespace

void DesktopHUD::describe(eng::Describe<DesktopHUD>& d) {
    RUBBLE_FIELD(d, gun);
    RUBBLE_FIELD(d, hud);
    RUBBLE_FIELD(d, weaponText);
    RUBBLE_FIELD(d, reloadText);
    RUBBLE_FIELD(d, reloadFill);
    RUBBLE_FIELD(d, speedText);
    RUBBLE_FIELD(d, toggleKey);
}

const char* DesktopHUD::weapon_name(int weapon) {
    switch (weapon) {
        case 1: return "Rocket";
        case 2: return "Grenade";
        case 3: return "Sticky grenade";
        case 4: return "Big grenade";
        default: return "";
    }
}

std::string DesktopHUD::weapon_line(const Shoot& g) {
    // With a weapon menu the gun fires what it equipped: its key in the pack and its name.
    if (const Weaponer* w = Weaponer::W; w && w->equipped()) {
        if (w->equipped_pack() == Weaponer::kCustomPack) return tr("Custom charge");
        // The menu's weapon index starts at 0 and the keys at 1, so index 0 reads "1".
        return std::to_string(w->equipped_weapon() + 1) + "  " + tr(dh_player_name(*w));
    }
    // The gun's own numbers already start at 1 and need no shift.
    return std::to_string(g.weapon) + "  " + tr(weapon_name(g.weapon));
}

void DesktopHUD::Update() {
    if (!toggleKey.empty() && eng::engine().input().GetKeyDown(toggleKey)) {
        shown_ = !shown_;
        if (HUDController* h = hud.get()) h->HUDstat(shown_);
    }
    if (const Shoot* g = gun.get()) {
        if (eng::Text* t = weaponText.get()) t->text = weapon_line(*g);
        // Once the shot time has passed the difference is negative; holding it at 0 makes 0 mean
        // ready.
        const double left = std::max(g->next_shot_time() - eng::time().frame_game(), 0.0);
        const double span = g->reload_span();
        if (eng::Text* t = reloadText.get()) t->text = left > 0 ? tr("Reloading {} s", formatted("%.1f", left)) : tr("Ready");
        if (eng::RectTransform* r = reloadFill.get()) {
            // With a span of 4 s and 1 s left, this gives 1 - 1/4 = 0.75. A zero span skips the
            // division and shows a full bar.
            const float done = left > 0 && span > 0 ? static_cast<float>(1 - left / span) : 1.f;
            // The right anchor is a fraction of the parent's width, so the bar scales with its
            // parent.
            r->anchorMax.x = std::clamp(done, 0.f, 1.f);
        }
    }
    if (eng::Text* t = speedText.get()) {
        const float scale = eng::time().scale();
        t->text = scale < kStopped ? tr("Paused") : tr("Speed {}x", formatted("%.1f", scale));
    }
}

}  // namespace game
