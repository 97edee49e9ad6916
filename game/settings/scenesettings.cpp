#include "game/settings/scenesettings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/settings/debris_budget.h"

namespace game {

void scenesettings::describe(eng::Describe<scenesettings>& d) {
    RUBBLE_FIELD(d, dust);
    RUBBLE_FIELD(d, ExplMult);
    RUBBLE_FIELD(d, ProDest);
    RUBBLE_FIELD(d, Collapses);
    RUBBLE_FIELD(d, TerDeform);
    RUBBLE_FIELD(d, Light);
    RUBBLE_FIELD(d, Smoke);
    RUBBLE_FIELD(d, AdditionDebs);
    RUBBLE_FIELD(d, loadscrn);
    RUBBLE_FIELD(d, loadcam);
    RUBBLE_FIELD(d, loadpanel);
    RUBBLE_FIELD(d, loadbar);
    RUBBLE_METHOD(d, SetSpeed);
    RUBBLE_METHOD(d, Load);
}

namespace {

constexpr float kFastestSpeed = 3;  // the pause menu's speed slider ends here

// A stored setting the menus keep within [lo, hi]; one outside (a damaged or hand-edited
// store) is held to the range, or left at `value` when it is no number, with a warning. The
// stored value is left as it is: the menu writes a good one once the player touches it.
void read_in_range(const eng::Store& st, const char* key, float lo, float hi, float& value) {
    if (!st.HasKey(key)) return;
    const float v = st.GetFloat(key);
    if (v >= lo && v <= hi) {
        value = v;
        return;
    }
    if (std::isfinite(v)) value = std::clamp(v, lo, hi);
    eng::log_warning(std::string("The stored setting ") + key + " = " + eng::quoted(std::to_string(v), 40) +
                     " is out of range; " + std::to_string(value) + " is used");
}

}  // namespace

void scenesettings::Awake() {
    eng::Store& st = eng::engine().store();
    SS = this;
    NP = !st.HasKey("NP");
    type = st.GetInt("type", 0);
    Scat = st.GetFloat("Scat", 0);
    if (st.HasKey("col")) col = st.GetInt("col");
    if (st.HasKey("glas")) glas = st.GetInt("glas");
    debries = st.HasKey("debries") ? st.GetInt("debries") : 10;
    load_debris_budget(st);
    if (st.HasKey("explosion")) explosion = st.GetInt("explosion");
    if (st.HasKey("explosionpack")) explosionpack = st.GetInt("explosionpack");
    if (st.HasKey("reloadmultiply")) reloadmultiply = st.GetFloat("reloadmultiply");
    read_in_range(st, "sens", 0.1f, 15, sens);
    read_in_range(st, "MscV", 0, 1, MscV);
    read_in_range(st, "FXV", 0, 1, FXV);
    read_in_range(st, "FOV", 30, 110, FOV);
    rate = st.GetFloat("GameSpeed", 0.3f);
    // Past the menu's fastest speed the physics steps grow to seconds and the game falls apart.
    if (rate > kFastestSpeed) {
        eng::log_warning("The stored game speed " + eng::quoted(std::to_string(rate), 40) + " is too fast; " +
                         std::to_string(static_cast<int>(kFastestSpeed)) + " is used");
        rate = kFastestSpeed;
    }
    // The game never stores a speed of 0 or less (SetSpeed skips those); one in a damaged store
    // would keep even the main menu from starting a level, whose first wait is in game time.
    if (!(rate > 0)) {
        const std::optional<eng::StoreEntry> e = st.find("GameSpeed");
        eng::log_warning("The stored game speed " + eng::quoted(e ? e->value_text : std::to_string(rate), 40) +
                         " stands still; 0.3 is used");
        rate = 0.3f;
    }
    ProDest = st.HasKey("ColDamage");
    Smoke = !st.HasKey("NoSmoke");
    Light = !st.HasKey("NoLight");
    Collapses = !st.HasKey("NoCollapses");
    if (!st.HasKey("type")) ProDest = false;
    TerDeform = false;
    const float local = st.GetFloat("ExplosionMult", 2);
    const float remote = eng::engine().remote_config().GetFloat("ExplosionMult", local);
    // A non-number from either side falls back to the shipped default before clamping.
    ExplMult = std::clamp(std::isfinite(remote) ? remote : 2.f, 0.25f, 4.f);
    st.SetFloat("ExplosionMult", ExplMult);
    SetSpeed();
}

void scenesettings::Start() { NP = false; }

void scenesettings::OnDestroy() {
    if (SS == this) SS = nullptr;
}

void scenesettings::SetSpeed() {
    eng::Time& t = eng::time();
    t.set_scale(rate);
    if (t.scale() < 0.005f) return;
    t.set_fixed_step(t.scale() * 0.03f / FDT);
    eng::engine().store().SetFloat("GameSpeed", rate);
}

void scenesettings::Load(int lvl) {
    if (!loadscrn.empty()) {
        loadpanel = loadscrn[static_cast<size_t>(eng::random().range(0, static_cast<int>(loadscrn.size())))];
        if (eng::Object* p = loadpanel.get(); p && !p->active_in_hierarchy()) p->set_active(true);
    }
    // The screen being left stays up under the loading panel: its keys must not press a second
    // level, or Quit, while the load runs.
    eng::EventSystem& events = eng::EventSystem::of(scene());
    events.select(static_cast<eng::Selectable*>(nullptr));
    for (eng::Canvas* c : events.canvases()) c->navigation = false;
    start_sequence(Loading(lvl));
}

eng::Seq scenesettings::Loading(int lvl) {
    if (eng::Object* cam = loadcam.get()) cam->set_active(true);
    if (eng::Slider* bar = loadbar.get()) bar->set_value(0);
    co_await eng::wait_game(0.5);
    auto op = eng::engine().scenes().LoadSceneAsync(lvl);
    while (!op->isDone()) {
        if (eng::Slider* bar = loadbar.get()) bar->set_value(op->progress());
        co_await eng::wait_frame();
    }
    if (eng::Object* p = loadpanel.get()) p->set_active(false);
    if (eng::Object* cam = loadcam.get()) cam->set_active(false);
}

void register_settings() {
    RUBBLE_REGISTER(scenesettings);
    eng::add_dump_section([](nlohmann::json& d) {
        auto& s = d["settings"];
        s["NP"] = scenesettings::NP;
        s["type"] = scenesettings::type;
        s["col"] = scenesettings::col;
        s["glas"] = scenesettings::glas;
        s["liteexpl"] = scenesettings::liteexpl;
        s["debries"] = scenesettings::debries;
        s["debris_budget"] = scenesettings::debris_budget;
        s["explosion"] = scenesettings::explosion;
        s["explosionpack"] = scenesettings::explosionpack;
        s["reloadmultiply"] = scenesettings::reloadmultiply;
        s["rate"] = scenesettings::rate;
        s["FDT"] = scenesettings::FDT;
        s["sens"] = scenesettings::sens;
        s["MscV"] = scenesettings::MscV;
        s["FXV"] = scenesettings::FXV;
        s["MastV"] = scenesettings::MastV;
        s["FOV"] = scenesettings::FOV;
        s["Scat"] = scenesettings::Scat;
        if (scenesettings* ss = scenesettings::SS) {
            for (const eng::FieldInfo* f : ss->type_info().all_fields()) s[f->name] = f->write(ss);
        }
        s["SS"] = scenesettings::SS != nullptr;
    });
}

}  // namespace game
