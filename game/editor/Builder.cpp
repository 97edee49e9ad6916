/*
 * Runs the in-game map editor: its panel, the ghost block that follows the view, and the way in
 * and out of editing. Awake wires the panel to methods by name and leaves the component disabled;
 * BuildStart leads to enter, which clears the scene, hides the play controls and enables it. From
 * then on Update moves the ghost and reads the desktop keys, until Back calls BuilderOff to
 * restore what enter changed. The saved flag links these steps: changed clears it, and while it is
 * false BuildStart and Back ask before edits are dropped.
 */
#include "game/editor/Builder.h"

#include <nlohmann/json.hpp>

#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/store.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/widgets.h"
#include "game/editor/Placable.h"
#include "game/editor/map_slots.h"
#include "game/editor/placement_position.h"
#include "game/maps/Mapper.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/show.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Shoot.h"

namespace game {

namespace {

// The key's presence alone means smart building is off, so a store that has never held it starts
// with smart building on.
const char* const kNoSmartKey = "NoSmartBuilder";

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The root's own name is not tested, and a null root gives null.
eng::Object* bd_find_named(const eng::Object* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Transform* t : root->transform().children()) {
        if (t->object()->name() == name) return t->object();
        if (eng::Object* o = bd_find_named(t->object(), name)) return o;
    }
    return nullptr;
}

// The handler is given as text, so the component and method names must match the type and the
// methods listed in describe.
void bd_bind(eng::UIEvent& e, eng::Object* target, const char* method, nlohmann::json arg) {
    eng::UIBinding b;
    b.target = target;
    b.component = "Builder";
    b.method = method;
    // Only a null argument is left out. The values false and 0 are not null in JSON, so
    // \"previous\" buttons and axis 0 still get their fixed argument.
    if (!arg.is_null()) b.argument = std::make_shared<const nlohmann::json>(std::move(arg));
    e.bindings.push_back(std::move(b));
}

void bd_bind_button(eng::Object* panel, const char* child, eng::Object* target, const char* method,
                    nlohmann::json arg = nullptr) {
    eng::Object* o = bd_find_named(panel, child);
    if (auto* b = o ? o->get_component<eng::Button>() : nullptr) bd_bind(b->onClick, target, method, std::move(arg));
}

// Looks for the widget on the first object of that name or below it. If that object has none, the
// result is null, even when a later object shares the name.
template <class T>
T* bd_find_widget(const eng::Object* panel, const char* child) {
    eng::Object* o = bd_find_named(panel, child);
    return o ? o->get_component_in_children<T>(true) : nullptr;
}

}  // namespace

// Switched off before it is destroyed, so the object is already inactive while its destruction is
// pending. Null is accepted, which lets callers pass an empty handle's pointer.
void remove_now(eng::Object* o) {
    if (!o) return;
    o->set_active(false);
    o->scene().destroy(o);
}

void Builder::describe(eng::Describe<Builder>& d) {
    RUBBLE_FIELD(d, unBuild);
    RUBBLE_FIELD(d, menuBuild);
    RUBBLE_FIELD(d, notSaved);
    RUBBLE_FIELD(d, notSavedBack);
    RUBBLE_FIELD(d, dirsTemplate);
    RUBBLE_FIELD(d, mapchanger);
    RUBBLE_FIELD(d, fixScene);
    RUBBLE_FIELD(d, OffsetPanel);
    RUBBLE_FIELD(d, block);
    RUBBLE_FIELD(d, saved);
    RUBBLE_FIELD(d, mov);
    RUBBLE_FIELD(d, backed);
    RUBBLE_FIELD(d, loaderT);
    RUBBLE_FIELD(d, cmapT);
    RUBBLE_FIELD(d, objCountT);
    RUBBLE_FIELD(d, Mats);
    RUBBLE_FIELD(d, demoMat);
    RUBBLE_FIELD(d, MeshType);
    RUBBLE_FIELD(d, sMats);
    RUBBLE_FIELD(d, sDemo);
    RUBBLE_FIELD(d, typeDemo);
    RUBBLE_FIELD(d, demoPlace);
    RUBBLE_FIELD(d, smartBuildTgl);
    RUBBLE_FIELD(d, objsRot);
    RUBBLE_FIELD(d, cam);
    RUBBLE_FIELD(d, curMat);
    RUBBLE_FIELD(d, curMap);
    RUBBLE_FIELD(d, maxlim);
    RUBBLE_FIELD(d, curType);
    RUBBLE_FIELD(d, objLimit);
    RUBBLE_FIELD(d, objCounter);
    RUBBLE_FIELD(d, smartBuilder);
    RUBBLE_FIELD(d, extraOffsetX);
    RUBBLE_FIELD(d, extraOffsetY);
    RUBBLE_FIELD(d, extraOffsetZ);
    RUBBLE_FIELD(d, uperrt);
    RUBBLE_FIELD(d, sidrt);
    RUBBLE_FIELD(d, cicrot);
    RUBBLE_FIELD(d, offs);
    // bind_panel refers to these methods by string, so renaming one means changing its binding
    // there too.
    RUBBLE_METHOD(d, SmartBuilder);
    RUBBLE_METHOD(d, BuildStart);
    RUBBLE_METHOD(d, Back);
    RUBBLE_METHOD(d, MaterialChange);
    RUBBLE_METHOD(d, TypeChange);
    RUBBLE_METHOD(d, SpawnBox);
    RUBBLE_METHOD(d, DeleteBox);
    RUBBLE_METHOD(d, Play);
    RUBBLE_METHOD(d, BlockDead);
    RUBBLE_METHOD(d, RotateByAxis);
    RUBBLE_METHOD(d, Clear);
    RUBBLE_METHOD(d, SaveMap);
    RUBBLE_METHOD(d, LoadMap);
    RUBBLE_METHOD(d, LoadWant);
    RUBBLE_METHOD(d, MapChangeWant);
    RUBBLE_METHOD(d, GoMapChange);
    RUBBLE_METHOD(d, KeepEditing);
    RUBBLE_METHOD(d, Undo);
    RUBBLE_METHOD(d, Redo);
    RUBBLE_METHOD(d, Mirror);
    RUBBLE_METHOD(d, CopyCode);
    RUBBLE_METHOD(d, PasteCode);
    RUBBLE_METHOD(d, ExtraOffsetX);
    RUBBLE_METHOD(d, ExtraOffsetY);
    RUBBLE_METHOD(d, ExtraOffsetZ);
}

// bind_panel has to come first: it may fill in the toggle, the material image and the count label
// used further down. The list of hidden controls and the preview model are built only when the
// scene supplies none.
void Builder::Awake() {
    bind_panel();
    if (!cam) cam = object()->get_component_in_children<eng::Camera>(true);
    if (unBuild.empty()) default_unbuild();
    if (!typeDemo) make_preview();
    const bool smart = !eng::engine().store().HasKey(kNoSmartKey);
    // Set without notifying because the next line calls SmartBuilder directly; the handler then
    // runs once.
    if (eng::Toggle* t = smartBuildTgl.get()) t->set_is_on_without_notify(smart);
    SmartBuilder(smart);
    if (eng::Image* i = sDemo.get(); i && curMat >= 0 && curMat < static_cast<int>(sMats.size()))
        i->texture = sMats[static_cast<size_t>(curMat)];
    objLimit = 999999;
    maxlim = 30;
    show_count();
    // The editor waits for BuildStart; until then it only keeps its preview still.
    set_enabled(false);
}

// Connects the panel's widgets by object name; a name that is not found is skipped. For most
// references a value set in the scene wins and the search only fills empty ones. Without a panel
// nothing is bound, including the map viewer's Build button.
void Builder::bind_panel() {
    eng::Object* panel = menuBuild.get();
    if (!panel) return;
    eng::Object* self = object();
    bd_bind_button(panel, "Place", self, "SpawnBox");
    bd_bind_button(panel, "Delete", self, "DeleteBox");
    // The fixed argument gives the direction: false for the previous entry, true for the next.
    // Slots and materials follow the same pattern.
    bd_bind_button(panel, "Type previous", self, "TypeChange", false);
    bd_bind_button(panel, "Type next", self, "TypeChange", true);
    bd_bind_button(panel, "Material previous", self, "MaterialChange", false);
    bd_bind_button(panel, "Material next", self, "MaterialChange", true);
    bd_bind_button(panel, "Turn forward", self, "RotateByAxis", 0);
    bd_bind_button(panel, "Turn right", self, "RotateByAxis", 1);
    bd_bind_button(panel, "Turn up", self, "RotateByAxis", 2);
    bd_bind_button(panel, "Slot previous", self, "MapChangeWant", false);
    bd_bind_button(panel, "Slot next", self, "MapChangeWant", true);
    bd_bind_button(panel, "Save", self, "SaveMap");
    bd_bind_button(panel, "Load", self, "LoadWant");
    bd_bind_button(panel, "Play", self, "Play");
    // Back with false may stop to ask about unsaved edits; the Leave button below passes true and
    // goes through regardless.
    bd_bind_button(panel, "Back", self, "Back", false);
    bd_bind_button(panel, "Discard", self, "GoMapChange");
    bd_bind_button(panel, "Leave", self, "Back", true);
    bd_bind_button(panel, "Keep", self, "KeepEditing");
    bd_bind_button(panel, "Keep editing", self, "KeepEditing");
    bd_bind_button(panel, "Undo", self, "Undo");
    bd_bind_button(panel, "Redo", self, "Redo");
    bd_bind_button(panel, "Copy code", self, "CopyCode");
    bd_bind_button(panel, "Paste code", self, "PasteCode");
    undo_button_ = bd_find_widget<eng::Button>(panel, "Undo");
    redo_button_ = bd_find_widget<eng::Button>(panel, "Redo");
    if (auto* t = bd_find_widget<eng::Toggle>(panel, "Mirror")) {
        mirror_toggle_ = t;
        bd_bind(t->onValueChanged, self, "Mirror", nullptr);
    }
    show_history();
    // The event is bound only for a toggle found here; one already assigned in the scene keeps the
    // bindings it came with.
    if (auto* t = bd_find_widget<eng::Toggle>(panel, "Smart"); t && !smartBuildTgl) {
        smartBuildTgl = t;
        bd_bind(t->onValueChanged, self, "SmartBuilder", nullptr);
    }
    const char* const sliders[] = {"Offset X", "Offset Y", "Offset Z"};
    const char* const handlers[] = {"ExtraOffsetX", "ExtraOffsetY", "ExtraOffsetZ"};
    for (int i = 0; i < 3; ++i)
        if (auto* s = bd_find_widget<eng::Slider>(panel, sliders[i])) bd_bind(s->onValueChanged, self, handlers[i], nullptr);
    if (!loaderT) loaderT = bd_find_widget<eng::Text>(panel, "Status");
    if (!cmapT) cmapT = bd_find_widget<eng::Text>(panel, "Slot");
    if (!objCountT) objCountT = bd_find_widget<eng::Text>(panel, "Blocks");
    type_name_ = bd_find_widget<eng::Text>(panel, "Type name");
    if (!sDemo) sDemo = bd_find_widget<eng::Image>(panel, "Material image");
    if (!notSaved) notSaved = bd_find_named(panel, "Not saved");
    if (!notSavedBack) notSavedBack = bd_find_named(panel, "Not saved back");
    if (!mapchanger) mapchanger = bd_find_named(panel, "Slots");
    if (!OffsetPanel) OffsetPanel = bd_find_named(panel, "Offsets");
    top_bar_ = bd_find_named(panel, "Top bar");
    status_panel_ = bd_find_named(panel, "Status");
    hud_counters_ = bd_find_named(object(), "Counters");
    // The Build button of the map viewer enters the editor of whichever rig is in play.
    if (const Mapper* m = object()->get_component<Mapper>())
        if (eng::Object* viewer = m->MapUI.get()) bd_bind_button(viewer, "Build", self, "BuildStart");
}

// Index 0 is reserved for the map viewer, and an empty reference takes its place when there is no
// Mapper. Without it the first weapon object would land at index 0, which BuilderOff skips, and
// would stay hidden after editing.
void Builder::default_unbuild() {
    // The first entry stays hidden when editing ends: the map viewer, which Back opens itself.
    if (const Mapper* m = object()->get_component<Mapper>()) unBuild.push_back(m->MapUI);
    else unBuild.emplace_back();
    eng::Object* rig = object();
    if (const SLite* l = rig->get_component_in_children<SLite>(true)) unBuild.push_back(l->object());
    if (const Shoot* s = rig->get_component_in_children<Shoot>(true)) unBuild.push_back(s->object());
    // The weapon controls of the HUD; walking, looking and the pause menu stay.
    for (const char* name : {"Fire", "Place", "Clear", "Charges", "Auto fire", "Weapon"})
        if (eng::Object* o = bd_find_named(rig, name)) unBuild.push_back(o);
}

// The model is a child of the camera, so its local position keeps it at the same spot in the view.
// It starts hidden; enter shows it and BuilderOff hides it again.
void Builder::make_preview() {
    eng::Camera* c = cam.get();
    if (!c) return;
    // A small turning model low on the right of the view, above the place and delete buttons.
    eng::Object* p = scene().create_object("Type preview", &c->transform());
    p->transform().set_local_position(eng::vec3(1.3f, -0.42f, 1.8f));
    p->transform().set_local_scale(eng::vec3(0.22f));
    p->set_layer(2);
    auto* r = p->add_component<eng::MeshRenderer>();
    r->castShadows = false;
    if (!MeshType.empty()) r->mesh = MeshType[0];
    if (!Mats.empty()) r->set_shared_material(Mats[0]);
    p->set_active(false);
    typeDemo = p;
}

// Shows the manual offset panel only while smart building is off and keeps the choice for the next
// Awake: turning it off creates the key, turning it on removes it.
void Builder::SmartBuilder(bool stat) {
    smartBuilder = stat;
    show(OffsetPanel, !stat);
    eng::Store& store = eng::engine().store();
    if (!stat) store.SetString(kNoSmartKey, "");
    else if (store.HasKey(kNoSmartKey)) store.DeleteKey(kNoSmartKey);
}

void Builder::BuildStart() {
    // Through the pause menu's map entry while editing: the edits would go, so ask first.
    if (editing() && !saved) {
        // The viewer the menu opened closes again, and with it the play controls it showed.
        if (Mapper* m = object()->get_component<Mapper>()) m->BuildMod();
        for (const auto& o : unBuild) show(o, false);
        // Only records that a restart is wanted; the edits and the scene's blocks stay as they are
        // while the question is open.
        ask(Pending::Restart);
        return;
    }
    enter();
}

// Prepares a fresh editing session. What it changes in colliders, controls and panels is put back
// by BuilderOff, so a new step here usually needs its counterpart there.
void Builder::enter() {
    hide_questions();
    uperrt = sidrt = cicrot = false;
    if (eng::Object* f = fixScene.get(); f && f->active_in_hierarchy()) {
        // While editing, the fixed scene collides through its mesh instead of its box, so the
        // aiming ray and the blocks meet its real surface. BuilderOff swaps them back.
        if (auto* box = f->get_component<eng::BoxCollider>()) box->set_enabled(false);
        if (auto* mesh = f->get_component<eng::MeshCollider>()) mesh->set_enabled(true);
    }
    maxlim = 30;
    objLimit = 999999;
    show_count();
    show(mapchanger, true);
    Clear();
    TypeChange(true);
    TypeChange(false);
    set_enabled(true);
    show_slot();
    if (PauseMenu* pm = PauseMenu::PM) pm->bld = true;
    if (Mapper* m = object()->get_component<Mapper>()) m->BuildMod();
    // Clear has already removed the walls present at that point; this pass also takes any tagged
    // since, including during BuildMod.
    for (eng::Object* o : scene().find_all_with_tag("wall")) remove_now(o);
    for (const auto& o : unBuild) show(o, false);
    show(menuBuild, true);
    show(typeDemo, true);
    // Set by Back when the editor was last left, in which case the map is loaded again through
    // LoadMap. Otherwise the scratch slot is loaded into an emptied scene. The flag is reset
    // below, so it counts for one entry only.
    if (backed) {
        LoadMap();
    } else {
        Clear();
        start_sequence(Load(kScratchSlot));
    }
    backed = false;
}

void Builder::BuilderOff() {
    if (eng::Object* f = fixScene.get(); f && f->active_in_hierarchy()) {
        if (auto* box = f->get_component<eng::BoxCollider>()) box->set_enabled(true);
        if (auto* mesh = f->get_component<eng::MeshCollider>()) mesh->set_enabled(false);
    }
    // Starts at 1 to leave the map viewer alone: with three entries, only 1 and 2 are shown again.
    for (size_t i = 1; i < unBuild.size(); ++i) show(unBuild[i], true);
    show(menuBuild, false);
    show(typeDemo, false);
    hide_questions();
    set_enabled(false);
    // The ghost goes with the session, and the handle is cleared so that track_ghost finds nothing
    // to move.
    remove_now(demoPlace.get());
    demoPlace = nullptr;
}

// With unsaved edits and no force it only opens the question and returns, leaving the session
// untouched. Otherwise it clears the blocks, ends the session and opens the map list through the
// pause menu, if there is one.
void Builder::Back(bool force) {
    if (!saved && !force) {
        hide_questions();
        if (eng::Object* q = notSavedBack.get()) {
            if (eng::Object* p = q->parent()) p->set_active(true);
            q->set_active(true);
        }
        return;
    }
    backed = true;
    Clear();
    BuilderOff();
    PauseMenu* pm = PauseMenu::PM;
    if (pm) pm->bld = false;
    if (pm) pm->Maps();
}

void Builder::KeepEditing() {
    pending_ = Pending::None;
    hide_questions();
}

// Remembers what the answer should carry out and hides the other question first, so the two are
// not shown together.
void Builder::ask(Pending what) {
    pending_ = what;
    show(notSavedBack, false);
    if (eng::Object* q = notSaved.get()) {
        // A child of an inactive parent stays invisible, so the parent is switched on as well.
        // hide_questions switches off only the questions themselves.
        if (eng::Object* p = q->parent()) p->set_active(true);
        q->set_active(true);
    }
}

void Builder::hide_questions() {
    show(notSaved, false);
    show(notSavedBack, false);
}

// Removes blocks, fragments and walls by tag and sets the count straight to 0. It leaves saved and
// edits_ alone, so clearing the scene does not count as an edit.
void Builder::Clear() {
    objCounter = 0;
    show_count();
    for (const char* tag : {"Debries", "wall", "cwall"})
        for (eng::Object* o : scene().find_all_with_tag(tag)) remove_now(o);
}

// Adjusts only the count and its label; the map is not marked as changed.
void Builder::BlockDead() {
    objCounter -= 1;
    show_count();
}

void Builder::show_count() {
    if (eng::Text* t = objCountT.get()) t->text = std::to_string(objCounter);
}

// curMap counts from 0 but is shown from 1: slot 4 of 30 with unsaved edits reads \"5/30 *\".
void Builder::show_slot() {
    // A star while the slot holds edits that are not saved.
    if (eng::Text* t = cmapT.get())
        t->text = std::to_string(curMap + 1) + "/" + std::to_string(maxlim) + (saved ? "" : " *");
}

// To be called after each edit. The flag is cleared before the label is redrawn, because show_slot
// reads it to decide on the star.
void Builder::changed() {
    saved = false;
    ++edits_;
    show_slot();
}

// Casts from the camera along its view direction, up to 100 units. Without a camera it returns
// false and leaves the hit as it was.
bool Builder::cast(eng::RaycastHit& hit) const {
    const eng::Camera* c = cam.get();
    if (!c) return false;
    const eng::Transform& t = c->transform();
    return eng::Physics::Raycast(t.position(), t.forward(), 100, hit);
}

eng::vec3 Builder::ObjectPosition(const eng::RaycastHit& hit) const {
    // Guards the index below: an empty block list or a type out of range gives the origin.
    if (curType < 0 || curType >= static_cast<int>(block.size())) return eng::vec3(0);
    TypeMeasures m = block[static_cast<size_t>(curType)].measures();
    // The measures hold the template's unturned scale, so the extents are turned to the current
    // rotation before positioning uses them.
    m.extents = turned_extents(m.extents, objsRot);
    return object_position(placement_hit(hit), m,
                           TurnFlags{uperrt, sidrt, cicrot}, eng::vec3(extraOffsetX, extraOffsetY, extraOffsetZ),
                           smartBuilder);
}

// The sliders only store their values; track_ghost picks them up through ObjectPosition the next
// time it runs.
void Builder::ExtraOffsetX(float extraoff) { extraOffsetX = extraoff; }
void Builder::ExtraOffsetY(float extraoff) { extraOffsetY = extraoff; }
void Builder::ExtraOffsetZ(float extraoff) { extraOffsetZ = extraoff; }

// The ghost is placed before the keys are read, so a click or key press acts after it has moved to
// this frame's aim.
void Builder::Update() {
    if (eng::Object* p = typeDemo.get()) p->transform().rotate(eng::vec3(30 * eng::time().fixed_step(), 0, 0));
    track_ghost();
    keep_top_bar_clear();
    desktop_keys();
}

// Moves the ghost to the aimed spot and shows by its material whether a block may go there. When
// the ray misses, the ghost stays where it last was and takes the invalid material.
void Builder::track_ghost() {
    eng::Object* ghost = demoPlace.get();
    if (!ghost) return;
    float y = 0;
    bool hit = cast(HitInfo);
    if (hit) {
        const eng::vec3 pos = ObjectPosition(HitInfo);
        ghost->transform().set_position(pos);
        ghost->transform().set_rotation(objsRot);
        y = pos.y;
    }
    auto* r = ghost->get_component<eng::MeshRenderer>();
    if (!r || demoMat.size() < 2) return;
    const Placable* p = ghost->get_component<Placable>();
    // A miss decides the result before y is used, so its initial 0 is never judged as a height. A
    // ghost without a Placable counts as free to build.
    const bool valid = hit && ghost_valid(y, p ? p->canbuild : true);
    r->set_shared_material(demoMat[valid ? 0 : 1]);
}

void Builder::desktop_keys() {
    // Touch rigs use the panel's buttons; the desktop rig aims with the locked mouse.
    if (!object()->get_component<eng::FirstPersonController>()) return;
    eng::Input& in = eng::engine().input();
    // An open question blocks every shortcut, so no edit, load or exit can happen behind it.
    if (notSaved && notSaved->active_in_hierarchy()) return;
    if (notSavedBack && notSavedBack->active_in_hierarchy()) return;
    if (in.cursor_locked()) {
        if (in.GetMouseButtonDown(0)) SpawnBox();
        if (in.GetMouseButtonDown(1)) DeleteBox();
    }
    const bool ctrl = in.GetKey("left ctrl") || in.GetKey("right ctrl");
    if (ctrl) {
        if (in.GetKeyDown("z")) Undo();
        if (in.GetKeyDown("y")) Redo();
        if (in.GetKeyDown("c")) CopyCode();
        if (in.GetKeyDown("v")) PasteCode();
        // Returning here keeps the plain keys out of ctrl combinations: ctrl+V pastes without also
        // flipping the mirror.
        return;
    }
    if (in.GetKeyDown("v")) {
        // Goes through the toggle when there is one, so the widget shows the new state; otherwise
        // the method is called directly. The G key below works the same way.
        if (eng::Toggle* t = mirror_toggle_.get()) t->set_is_on(!t->is_on());
        else Mirror(!mirror_);
    }
    if (in.GetKeyDown("q")) TypeChange(false);
    if (in.GetKeyDown("e")) TypeChange(true);
    if (in.GetKeyDown("r")) MaterialChange(false);
    if (in.GetKeyDown("t")) MaterialChange(true);
    if (in.GetKeyDown("1")) RotateByAxis(0);
    if (in.GetKeyDown("2")) RotateByAxis(1);
    if (in.GetKeyDown("3")) RotateByAxis(2);
    if (in.GetKeyDown("g")) {
        if (eng::Toggle* t = smartBuildTgl.get()) t->set_is_on(!t->is_on());
        else SmartBuilder(!smartBuilder);
    }
    if (in.GetKeyDown("n")) MapChangeWant(false);
    if (in.GetKeyDown("m")) MapChangeWant(true);
    if (in.GetKeyDown("f5")) SaveMap();
    if (in.GetKeyDown("f9")) LoadWant();
    // Play takes precedence when both keys go down in one frame, so the session is not also left
    // through Back.
    if (in.GetKeyDown("p")) Play();
    else if (in.GetKeyDown("b")) Back(false);
}

}  // namespace game
