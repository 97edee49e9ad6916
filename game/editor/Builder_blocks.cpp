// The editor's block operations: choosing type and material, the ghost, placing, deleting,
// turning and the test play.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "game/destruction/Destructer.h"
#include "game/editor/Builder.h"
#include "game/editor/Buildpref.h"
#include "game/editor/Infoedit.h"
#include "game/editor/Placable.h"
#include "game/editor/map_slots.h"
#include "game/editor/mirror.h"
#include "game/editor/placement_position.h"
#include "game/language/tr.h"

namespace game {

namespace {

// "Ignore raycast": the placement ray passes through the ghost to what lies behind it.
constexpr int kGhostLayer = 2;

// Covers the whole subtree: a child left on another layer, such as the axis marker, would still
// catch the placement ray.
void bb_set_layer(eng::Object* o, int layer) {
    o->set_layer(layer);
    for (eng::Transform* t : o->transform().children()) bb_set_layer(t->object(), layer);
}

// Wraps in both directions. The inner remainder can be negative, so n is added before the second
// one: with n = 5, index -1 gives -1, then 4, and index 5 gives 0. An empty list gives 0.
int bb_wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

// The edit block an object hit by the ray belongs to: the block itself, or the block two
// levels above one of its attach faces.
eng::Object* bb_block_of(eng::Object* hit) {
    if (!hit) return nullptr;
    if (hit->compare_tag("wall")) return hit;
    if (!hit->compare_tag("Build")) return nullptr;
    eng::Object* p = hit->parent();
    eng::Object* g = p ? p->parent() : nullptr;
    return g && g->compare_tag("wall") ? g : nullptr;
}

}  // namespace

// Only the texture of the ghost's two looks changes, so the ghost keeps showing whether its spot
// is valid, while the turning preview takes the real material.
void Builder::MaterialChange(bool nxt) {
    if (Mats.empty()) return;
    curMat = bb_wrap(curMat + (nxt ? 1 : -1), static_cast<int>(Mats.size()));
    const eng::MaterialRef& m = Mats[static_cast<size_t>(curMat)];
    for (const eng::MaterialRef& g : demoMat)
        if (g && m) g->mainTexture = m->mainTexture;
    if (eng::Image* i = sDemo.get(); i && curMat < static_cast<int>(sMats.size()))
        i->texture = sMats[static_cast<size_t>(curMat)];
    if (eng::Object* p = typeDemo.get())
        if (auto* r = p->get_component<eng::MeshRenderer>(); r && m) r->set_shared_material(m);
}

void Builder::TypeChange(bool nxt) {
    if (block.empty()) return;
    // RotateByAxis may have swapped this type's offsets, so the pair kept in offs since the type
    // was chosen is written back before moving on. A zero first entry, as before the first choice,
    // skips this.
    if (offs.size() >= 2 && offs[0] != 0 && curType >= 0 && curType < static_cast<int>(block.size())) {
        block[static_cast<size_t>(curType)].offsetX = offs[0];
        block[static_cast<size_t>(curType)].offsetZ = offs[1];
    }
    curType = bb_wrap(curType + (nxt ? 1 : -1), static_cast<int>(block.size()));
    // While a ghost exists its rotation carries over to the next type; with none, the new ghost
    // starts unturned.
    if (eng::Object* old = demoPlace.get()) remove_now(old);
    else objsRot = eng::quat(1, 0, 0, 0);
    // Cleared here because a type without a game template makes no new ghost, and the reference
    // must not stay on the removed one.
    demoPlace = nullptr;

    BuildObject& type = block[static_cast<size_t>(curType)];
    if (eng::Object* t = type.game_template.get()) {
        eng::Object* ghost = scene().instantiate(*t, eng::vec3(0), objsRot);
        if (eng::Object* d = dirsTemplate.get()) {
            eng::Object* marker = scene().instantiate(*d, ghost->transform().position(), eng::quat(1, 0, 0, 0));
            marker->transform().set_parent(&ghost->transform());
        }
        // Inert: no joining, no fall, no contacts; a kinematic body lets it see overlaps.
        if (auto* dest = ghost->get_component<Destructer>()) {
            dest->set_enabled(false);
            scene().destroy(dest);
        }
        auto* body = ghost->get_component<eng::Rigidbody>();
        if (!body) body = ghost->add_component<eng::Rigidbody>();
        body->set_is_kinematic(true);
        body->set_use_gravity(false);
        if (auto* box = ghost->get_component<eng::BoxCollider>()) box->set_is_trigger(true);
        if (auto* mesh = ghost->get_component<eng::MeshCollider>()) mesh->set_is_trigger(true);
        // Repeated from MaterialChange, since a ghost can be made before the material was ever
        // stepped.
        if (curMat >= 0 && curMat < static_cast<int>(Mats.size()) && Mats[static_cast<size_t>(curMat)])
            for (const eng::MaterialRef& g : demoMat)
                if (g) g->mainTexture = Mats[static_cast<size_t>(curMat)]->mainTexture;
        // Shared rather than copied, so a later texture change on demoMat shows on the ghost at
        // once.
        if (auto* r = ghost->get_component<eng::MeshRenderer>(); r && !demoMat.empty()) r->set_shared_material(demoMat[0]);
        ghost->add_component<Placable>();
        // Keeps searches for "wall" from taking the ghost for a placed block when saving, counting
        // or starting a test.
        ghost->set_tag("Untagged");
        // Has to follow the parenting of the marker, or the marker would keep its own layer.
        bb_set_layer(ghost, kGhostLayer);
        demoPlace = ghost;
    }
    // Taken before any turn of the new ghost, as the pair that the next TypeChange puts back.
    offs = {type.offsetX, type.offsetZ};
    if (eng::Text* n = type_name_.get()) {
        // The edit template's name without its " edit".
        std::string name = type.edit_template ? type.edit_template->name() : "";
        if (const size_t cut = name.rfind(" edit"); cut != std::string::npos) name.erase(cut);
        n->text = tr(name);
    }
    if (eng::Object* p = typeDemo.get())
        if (auto* r = p->get_component<eng::MeshRenderer>(); r && curType < static_cast<int>(MeshType.size()))
            r->mesh = MeshType[static_cast<size_t>(curType)];
}

// Returns null for a type out of range or without an edit template, and callers then count
// nothing. It touches neither the counter nor the unsaved state; SpawnBox, place_record and
// build_map do that themselves.
eng::Object* Builder::spawn_edit_block(int type, int mat, const eng::vec3& pos, const eng::quat& rot) {
    if (type < 0 || type >= static_cast<int>(block.size())) return nullptr;
    eng::Object* t = block[static_cast<size_t>(type)].edit_template.get();
    if (!t) return nullptr;
    eng::Object* b = scene().instantiate(*t, pos, rot);
    // Each block gets a material copy of its own. A material index out of range leaves the
    // template's look.
    if (auto* r = b->get_component<eng::MeshRenderer>(); r && mat >= 0 && mat < static_cast<int>(Mats.size()) &&
                                                          Mats[static_cast<size_t>(mat)])
        r->set_material(eng::instance_copy(*Mats[static_cast<size_t>(mat)]));
    auto* pref = b->get_component<Buildpref>();
    if (!pref) pref = b->add_component<Buildpref>();
    pref->type = type;
    pref->mat = mat;
    return b;
}

void Builder::SpawnBox() {
    // With a limit of 100, the 100th block is still placed and the 101st is refused.
    if (objCounter + 1 > objLimit) return;
    // Casts again so that the block lands where the camera looks now, not where an earlier ray
    // hit.
    if (!cast(HitInfo)) return;
    const eng::vec3 pos = ObjectPosition(HitInfo);
    if (!may_place_at(pos.y)) return;
    eng::Object* b = spawn_edit_block(curType, curMat, pos, objsRot);
    if (!b) return;
    changed();
    objCounter += 1;
    show_count();
    const BlockRecord r = record_of(b);
    history_.record({EditStep::Kind::Place, r});
    // A block on the centre plane would be its own twin, so it gets none. The limit is tested
    // again because the first block is already counted: at 99 of 100 the block fits and its twin
    // is dropped. The true flag ties the twin to the step before it, so one Undo takes back both.
    if (mirror_ && !on_mirror_plane(r) && objCounter + 1 <= objLimit && place_record(mirror_block(r)))
        history_.record({EditStep::Kind::Place, mirror_block(r), true});
    show_history();
}

void Builder::DeleteBox() {
    if (!cast(HitInfo)) return;
    eng::Object* target = bb_block_of(HitInfo.gameObject);
    if (!target) return;
    // Read before the removal, while the block still has its place and rotation.
    const BlockRecord r = record_of(target);
    // A block without Buildpref has no known type to rebuild it from, so it is removed and counted
    // but enters no history and takes no twin along.
    const bool recorded = target->get_component<Buildpref>() != nullptr;
    remove_now(target);
    objCounter -= 1;
    show_count();
    changed();
    if (!recorded) return;
    history_.record({EditStep::Kind::Remove, r});
    if (mirror_ && !on_mirror_plane(r) && remove_record(mirror_block(r)))
        history_.record({EditStep::Kind::Remove, mirror_block(r), true});
    show_history();
}

// Turns the ghost 90 degrees about its own axes: 0 is z, 1 is x and 2 is y. The flags are worked
// out afresh from the resulting rotation, not added up turn by turn.
void Builder::RotateByAxis(int ax) {
    eng::Object* ghost = demoPlace.get();
    if (ax < 0 || ax > 2 || !ghost) return;
    const bool was_sideways = sidrt;
    uperrt = sidrt = cicrot = false;
    const eng::vec3 turn = ax == 0 ? eng::vec3(0, 0, 90) : ax == 1 ? eng::vec3(90, 0, 0) : eng::vec3(0, 90, 0);
    ghost->transform().rotate(turn, eng::Space::Self);
    const TurnedAxes axes = turned_axes(ghost->transform().rotation());
    if (axes[0] || axes[1] || axes[2]) {
        axrot = axes;
        const TurnFlags f = turn_flags(axes);
        uperrt = f.uperrt;
        sidrt = f.sidrt;
        cicrot = f.cicrot;
    }
    // Swaps only when the footprint flips, not on each turn: offsets 1 and 2 become 2 and 1, and
    // the next flip restores them.
    if (sidrt != was_sideways && curType >= 0 && curType < static_cast<int>(block.size())) {
        BuildObject& t = block[static_cast<size_t>(curType)];
        std::swap(t.offsetX, t.offsetZ);
    }
    // Blocks of the current type already in the layout are told the ghost's new flags; other types
    // keep theirs.
    for (eng::Object* o : scene().find_all_with_tag("wall")) {
        auto* info = o->get_component<Infoedit>();
        const auto* pref = o->get_component<Buildpref>();
        if (info && pref && pref->type == curType) info->Change(uperrt, sidrt);
    }
    // SpawnBox gives this rotation to new blocks and TypeChange to the next ghost, so it must
    // follow each turn.
    objsRot = ghost->transform().rotation();
}

void Builder::Play() {
    // Save collects and writes the blocks ahead of its first wait, which has to happen before the
    // loop takes them away. The scratch slot leaves the player's own slot and the unsaved mark
    // untouched.
    start_sequence(Save(kScratchSlot));
    for (eng::Object* o : scene().find_all_with_tag("wall")) {
        const auto* pref = o->get_component<Buildpref>();
        if (!pref || pref->type < 0 || pref->type >= static_cast<int>(block.size())) continue;
        const eng::vec3 pos = o->transform().position();
        const eng::quat rot = o->transform().rotation();
        // Position, rotation, material and type are all read before the edit block is removed.
        eng::MaterialRef mat;
        if (auto* r = o->get_component<eng::MeshRenderer>()) mat = r->material();
        const int type = pref->type;
        remove_now(o);
        eng::Object* t = block[static_cast<size_t>(type)].game_template.get();
        // A type without a game template is missing from the test, but its record is still in the
        // scratch slot.
        if (!t) continue;
        eng::Object* b = scene().instantiate(*t, pos, rot);
        if (auto* r = b->get_component<eng::MeshRenderer>(); r && mat) r->set_material(mat);
    }
    BuilderOff();
}

}  // namespace game
