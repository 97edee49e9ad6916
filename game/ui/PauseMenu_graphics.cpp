// The graphics pages of the pause menu: the quality level and the custom level's parts.
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/quality.h"
#include "engine/ui/widgets.h"
#include "game/settings/debris_budget.h"
#include "game/settings/scenesettings.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/show.h"

namespace game {

namespace {

using eng::QualitySettings;

// Null means an unset reference or no list below the object; the handlers then skip that control.
eng::Dropdown* gfx_list(const eng::Ref<eng::Object>& o) {
    const eng::Object* p = o.get();
    return p ? p->get_component_in_children<eng::Dropdown>(true) : nullptr;
}

eng::Slider* gfx_slider(const eng::Ref<eng::Object>& o) {
    const eng::Object* p = o.get();
    return p ? p->get_component_in_children<eng::Slider>(true) : nullptr;
}

// A missing list counts as entry 0, so callers treat it like the first choice.
int gfx_list_value(const eng::Ref<eng::Object>& o) {
    const eng::Dropdown* d = gfx_list(o);
    return d ? d->value() : 0;
}

// Whole numbers toward zero; values no int holds give nothing to apply.
bool gfx_truncated(float v, int& out) {
    // The range is tested before the cast, since converting a float that int cannot hold is
    // undefined. -3.7 gives -3, and on false out keeps its old value.
    if (!std::isfinite(v) || v > 1e9f || v < -1e9f) return false;
    out = static_cast<int>(std::trunc(v));
    return true;
}

// Folds an open list before its page is hidden, so it is not still expanded when the page returns.
void gfx_close(eng::Dropdown* d) {
    if (d && d->expanded) d->set_expanded(false);
}

}  // namespace

void PauseMenu::GraphicSettings() {
    show(game, false);
    show(help, false);
    eng::Object* g = graph.get();
    // Flips the page, so a second press closes it again. With the custom level chosen, the code
    // below hides it in favour of the advanced page either way.
    if (g) g->set_active(!g->active_self());
    if (gfx_list_value(drpdnQS) != QualitySettings::kCustomLevel) {
        show(Prosettings, false);
        return;
    }
    if (eng::Dropdown* d = gfx_list(drpdnQS2)) d->set_value(QualitySettings::kCustomLevel);
    show(Prosettings, true);
    ProSetChange();
    show(graph, false);
}

void PauseMenu::Quality() {
    eng::Dropdown* d = gfx_list(drpdnQS);
    const int chosen = d ? d->value() : 0;
    if (chosen == QualitySettings::kCustomLevel) {
        gfx_close(d);
        if (eng::Dropdown* d2 = gfx_list(drpdnQS2)) d2->set_value(QualitySettings::kCustomLevel);
        show(Prosettings, true);
        show(graph, false);
        // Runs before set_level below because it copies the level still in force as the starting
        // point of the custom one.
        ProSetChange();
    } else {
        show(graph, true);
        show(Prosettings, false);
    }
    // After ProSetChange the custom level is already active, so this test skips setting it a
    // second time.
    if (eng::quality().level() != chosen) eng::quality().set_level(chosen);
}

void PauseMenu::Quality2() {
    eng::Dropdown* d2 = gfx_list(drpdnQS2);
    const int chosen = d2 ? d2->value() : 0;
    if (chosen == QualitySettings::kCustomLevel) {
        ProSetChange();
    } else {
        gfx_close(d2);
        // Keeps the two lists in step. If the first list's handler runs in turn and sets the
        // level, the test below finds nothing left to do.
        if (eng::Dropdown* d = gfx_list(drpdnQS)) d->set_value(chosen);
        show(graph, true);
        show(Prosettings, false);
    }
    if (eng::quality().level() != chosen) eng::quality().set_level(chosen);
}

void PauseMenu::ProSetChange() {
    // Must be a copy taken first: the next line switches the level, and the old values are still
    // needed to fill the page.
    const eng::QualityLevel from = eng::quality().current();
    eng::quality().set_level(QualitySettings::kCustomLevel);
    int sq = 0;
    // Entry 0 means no shadows, so resolutions move up by one; ShadQual undoes this with rows[v -
    // 1].
    if (from.shadows != eng::ShadowMode::Disable) sq = static_cast<int>(from.shadowResolution) + 1;
    // Rounds the sample count down to a step the list offers: 8 gives entry 3, 4 gives 2, 2 gives
    // 1, and a 6 would show as entry 2. AA maps the entries back.
    const int aa = from.antiAliasing >= 8 ? 3 : from.antiAliasing >= 4 ? 2 : from.antiAliasing >= 2 ? 1 : 0;
    // Filled silently, so no handler applies a part while the page is half filled.
    if (eng::Dropdown* d = gfx_list(drpdnSQ)) d->set_value_without_notify(sq);
    // The list runs against the limit: limit 0 is entry 3 and limit 3 is entry 0. TQ reverses it
    // with the same subtraction.
    if (eng::Dropdown* d = gfx_list(drpdnTQ)) d->set_value_without_notify(3 - from.textureLimit);
    if (eng::Slider* s = gfx_slider(drpdnUTS)) s->set_value_without_notify(static_cast<float>(from.asyncUploadTimeSlice));
    if (eng::Slider* s = gfx_slider(drpdnSD)) s->set_value_without_notify(std::trunc(from.shadowDistance));
    if (eng::Dropdown* d = gfx_list(drpdnAA)) d->set_value_without_notify(aa);
    // Every part runs, changed or not, so the custom level is exactly what the page shows.
    ShadQual();
    TQ();
    UTS();
    ShadDist();
    AA();
}

void PauseMenu::TQ() {
    const int v = gfx_list_value(drpdnTQ);
    if (v < 0 || v > 3) return;
    eng::quality().set_texture_limit(3 - v);
}

void PauseMenu::UTS() {
    const eng::Slider* s = gfx_slider(drpdnUTS);
    int ms = 0;
    if (s && gfx_truncated(s->value(), ms)) eng::quality().set_async_upload_time_slice(ms);
}

void PauseMenu::ShadDist() {
    const eng::Slider* s = gfx_slider(drpdnSD);
    int d = 0;
    // Whole units only: 40.8 is applied as 40, in line with the truncated value ProSetChange
    // shows.
    if (s && gfx_truncated(s->value(), d)) eng::quality().set_shadow_distance(static_cast<float>(d));
}

void PauseMenu::AA() {
    const int v = gfx_list_value(drpdnAA);
    eng::quality().set_anti_aliasing(v == 3 ? 8 : v == 2 ? 4 : v == 1 ? 2 : 0);
}

void PauseMenu::DebrisBudget(int i) { choose_debris_budget(eng::engine().store(), i); }

void PauseMenu::show_debris_budget() {
    eng::Dropdown* d = gfx_list(drpdnDebris);
    if (!d) return;
    // The counts come from the settings, so the list and what is stored cannot disagree.
    d->options.clear();
    for (int c : debris_budget_choices()) d->options.push_back(std::to_string(c));
    // Silent, so that merely opening the menu does not count as choosing a budget.
    d->set_value_without_notify(debris_budget_choice(scenesettings::debris_budget));
}

void PauseMenu::ShadQual() {
    using M = eng::ShadowMode;
    using R = eng::ShadowResolution;
    using P = eng::ShadowProjection;
    struct Row {
        M mode;
        R resolution;
        P projection;
        int cascades;
    };
    // Starts at list entry 1, as entry 0 is handled apart: entry 3 picks rows[2], all shadows at
    // high resolution with 2 cascades.
    static constexpr Row rows[] = {
        {M::HardOnly, R::Low, P::CloseFit, 0},
        {M::HardOnly, R::Medium, P::CloseFit, 2},
        {M::All, R::High, P::StableFit, 2},
        {M::All, R::VeryHigh, P::StableFit, 4},
    };
    const int v = gfx_list_value(drpdnSQ);
    if (v == 0) {
        // Resolution, projection and cascades keep their values here, as only the mode changes.
        eng::quality().set_shadows(M::Disable);
        return;
    }
    // Guards the table index; an entry such as -1 or 5 changes nothing.
    if (v < 1 || v > 4) return;
    const Row& r = rows[v - 1];
    eng::quality().set_shadows(r.mode);
    eng::quality().set_shadow_resolution(r.resolution);
    eng::quality().set_shadow_projection(r.projection);
    eng::quality().set_shadow_cascades(r.cascades);
}

}  // namespace game
