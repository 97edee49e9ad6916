#include "game/maps/Mapper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/data/json_asset.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/widgets.h"
#include "game/destruction/TerrainController.h"
#include "game/language/tr.h"
#include "game/player/LookRotator.h"
#include "game/settings/scenesettings.h"
#include "game/ui/HUDController.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/show.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Shoot.h"

namespace game {

namespace {

using SS = scenesettings;

const eng::vec3 kMapOrigin{0, 10, 0};

eng::Object* mp_find_named(const eng::Object* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Transform* t : root->transform().children()) {
        if (t->object()->name() == name) return t->object();
        if (eng::Object* o = mp_find_named(t->object(), name)) return o;
    }
    return nullptr;
}

// Removal takes effect at the end of the frame, after it is drawn: hidden first, a map going
// out is never drawn beside the one coming in.
void mp_remove_map(eng::Scene& s, eng::Object* map) {
    if (!map) return;
    if (map->active_self()) map->set_active(false);
    s.destroy(map);
}

eng::Object* mp_find_tagged(eng::Object* root, const std::string& tag) {
    for (eng::Transform* t : root->transform().children()) {
        if (t->object()->compare_tag(tag)) return t->object();
        if (eng::Object* o = mp_find_tagged(t->object(), tag)) return o;
    }
    return nullptr;
}

void mp_bind(eng::UIEvent& e, eng::Object* target, const char* method, nlohmann::json arg) {
    eng::UIBinding b;
    b.target = target;
    b.component = "Mapper";
    b.method = method;
    if (!arg.is_null()) b.argument = std::make_shared<const nlohmann::json>(std::move(arg));
    e.bindings.push_back(std::move(b));
}

void mp_bind_button(eng::Object* panel, const char* child, eng::Object* target, const char* method,
                    nlohmann::json arg = nullptr) {
    eng::Object* o = mp_find_named(panel, child);
    if (auto* b = o ? o->get_component<eng::Button>() : nullptr) mp_bind(b->onClick, target, method, std::move(arg));
}

}  // namespace

void MapsPack::describe(eng::Describe<MapsPack>& d) {
    RUBBLE_FIELD(d, packName);
    RUBBLE_FIELD(d, scene);
    RUBBLE_FIELD(d, name);
    RUBBLE_FIELD(d, paths);
}

void Mapper::describe(eng::Describe<Mapper>& d) {
    RUBBLE_FIELD(d, inuse);
    RUBBLE_FIELD(d, cmap);
    RUBBLE_FIELD(d, lastmap);
    RUBBLE_FIELD(d, PM);
    RUBBLE_FIELD(d, menubat);
    RUBBLE_FIELD(d, guncontrols);
    RUBBLE_FIELD(d, playercontrols);
    RUBBLE_FIELD(d, MapUI);
    RUBBLE_FIELD(d, previewCam);
    RUBBLE_FIELD(d, backBut);
    RUBBLE_FIELD(d, packs);
    RUBBLE_FIELD(d, mapT);
    RUBBLE_FIELD(d, stpos);
    RUBBLE_FIELD(d, strot);
    RUBBLE_FIELD(d, pauspos);
    RUBBLE_FIELD(d, pausrot);
    RUBBLE_FIELD(d, tc);
    RUBBLE_FIELD(d, terrainTypeDD);
    RUBBLE_FIELD(d, terrainsObj);
    RUBBLE_FIELD(d, cpack);
    RUBBLE_FIELD(d, cmapnum);
    RUBBLE_FIELD(d, lastTer);
    RUBBLE_FIELD(d, playTer);
    RUBBLE_FIELD(d, catalogue);
    RUBBLE_FIELD(d, name_text);
    RUBBLE_METHOD(d, MapViewer);
    RUBBLE_METHOD(d, SwitchPack);
    RUBBLE_METHOD(d, MapSwitch);
    RUBBLE_METHOD(d, CheckPack);
    RUBBLE_METHOD(d, SetTerrainTo);
    RUBBLE_METHOD(d, Play);
    RUBBLE_METHOD(d, Back);
    RUBBLE_METHOD(d, BuildMod);
}

void Mapper::Awake() {
    if (eng::Object* f = scene().find_with_tag("Finish")) tc = f->get_component<TerrainController>();
    read_catalogue();
    bind_panel();
    M = this;
    // Without a stored choice the list shows the terrain the level starts on (not always the first).
    if (eng::Dropdown* dd = terrainTypeDD.get()) dd->set_value(eng::engine().store().GetInt("TerrainType", lastTer));
    // The first game is played on the chosen terrain, so back is offered there.
    playTer = lastTer;
}

void Mapper::OnDestroy() {
    if (M == this) M = nullptr;
}

void Mapper::read_catalogue() {
    if (catalogue.empty()) return;
    nlohmann::json index;
    try {
        index = nlohmann::json::parse(eng::read_text_file(eng::asset_file(catalogue)));
        for (const auto& p : index.at("packs")) {
            const std::string pack_name = p.at("name").get<std::string>();
            MapsPack* into = nullptr;
            for (MapsPack& have : packs)
                if (have.packName == pack_name) into = &have;
            if (!into) into = &packs.emplace_back(MapsPack{pack_name, {}, {}, {}});
            into->paths.resize(into->scene.size());
            for (const auto& m : p.at("maps")) {
                into->scene.emplace_back();
                into->name.push_back(m.at("name").get<std::string>());
                into->paths.push_back(m.at("template").get<std::string>());
            }
        }
    } catch (const std::exception& e) {
        // The level's own packs still play; the person running it learns why the rest are missing.
        eng::log_warning("map catalogue " + catalogue + ": " + e.what());
    }
}

void Mapper::bind_panel() {
    eng::Object* panel = MapUI.get();
    if (!panel) return;
    eng::Object* self = object();
    if (eng::Object* packs_row = mp_find_named(panel, "Packs")) {
        const auto& row = packs_row->transform().children();
        for (size_t i = 0; i < row.size(); ++i) {
            eng::Object* b = row[i]->object();
            const bool used = i < packs.size();
            b->set_active(used);
            if (!used) continue;
            if (auto* button = b->get_component<eng::Button>())
                mp_bind(button->onClick, self, "SwitchPack", static_cast<int>(i));
            if (auto* label = b->get_component_in_children<eng::Text>(true)) set_text_tr(*label, packs[i].packName);
        }
    }
    mp_bind_button(panel, "Previous", self, "MapSwitch", false);
    mp_bind_button(panel, "Next", self, "MapSwitch", true);
    mp_bind_button(panel, "Play", self, "Play");
    mp_bind_button(panel, "Back", self, "Back");
    if (!backBut) backBut = mp_find_named(panel, "Back");
    if (eng::Object* o = mp_find_named(panel, "Counter"); o && !mapT) mapT = o->get_component<eng::Text>();
    if (eng::Object* o = mp_find_named(panel, "Map name"); o && !name_text) name_text = o->get_component<eng::Text>();
    if (eng::Object* o = mp_find_named(panel, "Terrain"); o && !terrainTypeDD) {
        if (auto* dd = o->get_component_in_children<eng::Dropdown>(true)) {
            terrainTypeDD = dd;
            mp_bind(dd->onValueChanged, self, "SetTerrainTo", nullptr);
        }
    }
}

eng::Object* Mapper::player() const {
    eng::Object* self = object();
    if (self->get_component<eng::Rigidbody>()) return self;
    if (self->compare_tag("Player")) return self;
    eng::Object* view = mp_find_tagged(self, "Player");
    return view ? view : self;
}

void Mapper::Start() {
    if (!PM) PM = PauseMenu::PM;
    eng::Object* p = player();
    // The rig's own weapon and HUD when the level names no other.
    if (!guncontrols) {
        if (const SLite* l = p->get_component_in_children<SLite>(true)) guncontrols = l->object();
        else if (const Shoot* s = p->get_component_in_children<Shoot>(true)) guncontrols = s->object();
    }
    if (!playercontrols)
        if (const HUDController* h = object()->get_component_in_children<HUDController>(true))
            playercontrols = h->object();
    stpos = p->transform().position();
    strot = p->transform().rotation();
    p->transform().translate(eng::vec3(0, 0, -10), eng::Space::Self);
    place_player(p->transform().position(), p->transform().rotation());
    GoScene();
    apply_play_speed();
    show(previewCam, false);
}

void Mapper::Update() {
    if (build_.pending()) build_.update();
}

void Mapper::LateUpdate() {
    if (!inuse) return;
    // The pause menu resumes right after opening the viewer: it shows the play controls again
    // and locks the desktop pointer, which the viewer's buttons need.
    show(menubat, false);
    show(guncontrols, false);
    show(playercontrols, false);
    if (object()->get_component<eng::FirstPersonController>()) eng::engine().input().set_cursor_locked(false);
}

eng::Object* Mapper::map_template(int pack, int map) {
    if (pack < 0 || pack >= static_cast<int>(packs.size())) return nullptr;
    MapsPack& p = packs[static_cast<size_t>(pack)];
    if (map < 0 || map >= p.count()) return nullptr;
    auto& slot = p.scene[static_cast<size_t>(map)];
    if (!slot && static_cast<size_t>(map) < p.paths.size() && !p.paths[static_cast<size_t>(map)].empty()) {
        try {
            slot = eng::engine().templates().get(p.paths[static_cast<size_t>(map)]);
        } catch (const std::exception& e) {
            eng::log_warning("map " + p.paths[static_cast<size_t>(map)] + ": " + e.what());
            p.paths[static_cast<size_t>(map)].clear();
        }
    }
    return slot.get();
}

void Mapper::apply_viewer_speed() {
    // Speed 1 for the viewer without touching rate: rate and the stored speed stay the player's.
    eng::Time& t = eng::time();
    t.set_scale(1);
    t.set_fixed_step(0.03f / SS::FDT);
}

void Mapper::apply_play_speed() {
    if (const PauseMenu* pm = PM.get()) SS::rate = pm->gams;
    if (SS* ss = SS::SS) ss->SetSpeed();
    else eng::time().set_scale(SS::rate);
}

void Mapper::GoScene() {
    eng::Object* t = map_template(cpack, cmapnum);
    if (!t) return;
    // At level start the play speed follows at once; a speed too low to step keeps the engine's step.
    if (inuse) apply_viewer_speed();
    // A map browsed in the viewer comes on over several frames, after the map it replaces has
    // gone over a few, so that a large one freezes no frame; the map the level starts with is
    // whole from its first frame.
    if (inuse) {
        eng::Object* old = cmap.get();
        build_.cancel();
        cmap = build_.start(scene(), *t, kMapOrigin, eng::quat(1, 0, 0, 0), old);
    } else {
        mp_remove_map(scene(), cmap.get());
        build_.cancel();
        cmap = scene().instantiate(*t, kMapOrigin, eng::quat(1, 0, 0, 0));
    }
    if (eng::Text* nt = name_text.get()) {
        const auto& names = packs[static_cast<size_t>(cpack)].name;
        set_text_tr(*nt, static_cast<size_t>(cmapnum) < names.size() ? names[static_cast<size_t>(cmapnum)] : "");
    }
    aim_preview(*t);
}

void Mapper::aim_preview(const eng::Object& map_template) {
    eng::Object* cam_obj = previewCam.get();
    if (!cam_obj) return;
    // Frame the map's blocks from the front and above, wide or tall screen alike; from its
    // template, since a browsed map's blocks come over several frames.
    eng::vec3 lo(1e9f), hi(-1e9f);
    for (const eng::Transform* b : map_template.transform().children()) {
        lo = glm::min(lo, kMapOrigin + b->local_position());
        hi = glm::max(hi, kMapOrigin + b->local_position());
    }
    if (lo.x > hi.x) lo = hi = kMapOrigin;
    const eng::vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f + 2;
    const float across = glm::length(eng::vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + 2;
    float fov = 60;
    if (const eng::Camera* c = cam_obj->get_component<eng::Camera>()) fov = c->fieldOfView;
    const glm::ivec2 screen = eng::engine().view().screen;
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.f;
    // The viewer's bar covers the lower part of the screen: fit the map into the rest and
    // tilt the view down so that the map sits in the middle of what is left.
    float bar = 0;
    if (const eng::Object* panel = MapUI.get()) {
        const eng::Canvas* canvas = panel->get_component<eng::Canvas>();
        const eng::Object* strip = mp_find_named(panel, "Bar");
        const eng::RectTransform* r = strip ? strip->get_component<eng::RectTransform>() : nullptr;
        if (canvas && r && screen.y > 0) bar = r->sizeDelta.y * canvas->scale_factor() / static_cast<float>(screen.y);
    }
    bar = std::clamp(bar, 0.f, 0.6f);
    const float half_v = glm::radians(fov) * 0.5f;
    const float half_h = std::atan(std::tan(half_v) * aspect);
    const float half_open = std::atan(std::tan(half_v) * (1 - bar));
    const float dist = std::max(radius / std::sin(half_open), across / std::sin(half_h));
    const eng::vec3 dir = glm::normalize(eng::vec3(0.35f, 0.45f, -1));
    const float tilt = glm::degrees(std::atan(std::tan(half_v) * bar));
    cam_obj->transform().set_position(centre + dir * dist);
    cam_obj->transform().set_rotation(eng::look_rotation(-dir) * eng::euler(tilt, 0, 0));
}

void Mapper::write_counter() {
    eng::Text* t = mapT.get();
    if (!t || cpack < 0 || cpack >= static_cast<int>(packs.size())) return;
    t->text = std::to_string(cmapnum + 1) + "/" + std::to_string(packs[static_cast<size_t>(cpack)].count());
}

void Mapper::Deactivate(bool deact) {
    show(menubat, !deact);
    show(guncontrols, !deact);
    show(playercontrols, !deact);
    show(previewCam, deact);
    show(MapUI, deact);
    // The desktop body would walk and look behind the panel.
    if (auto* fpc = object()->get_component<eng::FirstPersonController>()) {
        fpc->set_enabled(!deact);
        if (deact) eng::engine().input().set_cursor_locked(false);
        else if (fpc->mouseLook.lockCursor) eng::engine().input().set_cursor_locked(true);
    }
}

void Mapper::place_player(const eng::vec3& pos, const eng::quat& rot) {
    eng::Object* p = player();
    p->transform().set_position(pos);
    p->transform().set_rotation(rot);
    if (auto* body = p->get_component<eng::Rigidbody>()) {
        body->set_velocity(eng::vec3(0));
        body->set_angular_velocity(eng::vec3(0));
    }
    // The look keeps its own angles; without this the next look input turns back to the old view.
    if (auto* look = p->get_component<LookRotator>()) look->ResetRot();
    if (auto* fpc = p->get_component<eng::FirstPersonController>())
        if (const eng::Object* cam = fpc->cam.get()) fpc->mouseLook.init(p->transform(), cam->transform());
}

void Mapper::clear_charges() {
    if (SLite* l = SLite::SL) {
        l->ClearAll();
        return;
    }
    // The desktop gun has no launcher to clear the field.
    for (eng::Object* o : scene().find_all_with_tag("Rocket")) scene().destroy(o);
    for (eng::Object* o : scene().find_all_with_tag("Explosion")) scene().destroy(o);
}

void Mapper::MapViewer() {
    // Reached again through the pause menu: the game in progress and its heights stay set aside.
    if (inuse) {
        write_counter();
        return;
    }
    show(backBut, true);
    if (TerrainController* t = tc.get()) t->StartHeights();
    inuse = true;
    apply_viewer_speed();
    clear_charges();
    write_counter();
    eng::Object* p = player();
    pauspos = p->transform().position();
    pausrot = p->transform().rotation();
    place_player(stpos, strot);
    Deactivate(true);
    lastmap = cmap;
    cmap = nullptr;
    if (eng::Object* l = lastmap.get()) l->set_active(false);
    GoScene();
}

void Mapper::SwitchPack(int newpack) {
    if (newpack < 0 || newpack >= static_cast<int>(packs.size())) return;
    Deactivate(true);
    cpack = newpack;
    cmapnum = 0;
    GoScene();
    write_counter();
}

void Mapper::MapSwitch(bool next) {
    if (cpack < 0 || cpack >= static_cast<int>(packs.size())) return;
    const int count = packs[static_cast<size_t>(cpack)].count();
    if (count == 0) return;
    Deactivate(true);
    cmapnum += next ? 1 : -1;
    if (cmapnum >= count) cmapnum = 0;
    if (cmapnum < 0) cmapnum = count - 1;
    write_counter();
    GoScene();
}

void Mapper::CheckPack() { SwitchPack(cpack); }

void Mapper::SetTerrainTo(int ternum) {
    if (ternum < 0 || ternum >= static_cast<int>(terrainsObj.size()) || ternum == lastTer) return;
    show(terrainsObj[static_cast<size_t>(ternum)], true);
    if (lastTer >= 0 && lastTer < static_cast<int>(terrainsObj.size()))
        show(terrainsObj[static_cast<size_t>(lastTer)], false);
    lastTer = ternum;
    // Called from elsewhere than the list, the list still shows the terrain in use.
    if (eng::Dropdown* dd = terrainTypeDD.get()) dd->set_value_without_notify(ternum);
    show(backBut, ternum == playTer);
    const eng::Object* t = terrainsObj[static_cast<size_t>(ternum)].get();
    tc = t ? t->get_component<TerrainController>() : nullptr;
}

void Mapper::Play() {
    // The map is played whole from here on.
    build_.finish();
    inuse = false;
    playTer = lastTer;
    apply_play_speed();
    if (cmap) {
        mp_remove_map(scene(), lastmap.get());
    } else {
        cmap = lastmap;
    }
    lastmap = nullptr;
    Deactivate(false);
    place_player(pauspos, pausrot);
}

void Mapper::Back() {
    if (TerrainController* t = tc.get()) t->LastHeights();
    build_.cancel();
    mp_remove_map(scene(), cmap.get());
    cmap = nullptr;
    if (eng::Object* l = lastmap.get()) l->set_active(true);
    else GoScene();
    Play();
}

void Mapper::BuildMod() {
    Play();
    place_player(stpos, strot);
    build_.cancel();
    mp_remove_map(scene(), cmap.get());
    mp_remove_map(scene(), lastmap.get());
    cmap = nullptr;
    lastmap = nullptr;
}

}  // namespace game
