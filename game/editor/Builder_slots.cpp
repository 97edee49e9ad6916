// The editor's slots: saving and loading the layout, stepping through the thirty slots, and the
// questions asked before unsaved edits would be lost.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/editor/Builder.h"
#include "game/editor/Buildpref.h"
#include "game/editor/Infoedit.h"
#include "game/editor/map_slots.h"
#include "game/language/tr.h"

namespace game {

// Null when there is no status text or it has no parent, which callers check before showing or
// hiding the panel.
eng::Object* Builder::status_panel() const {
    const eng::Text* t = loaderT.get();
    return t ? t->object()->parent() : nullptr;
}

void Builder::set_status(const std::string& text, bool bold) {
    if (eng::Object* p = status_panel()) p->set_active(true);
    if (eng::Text* t = loaderT.get()) {
        t->text = tr(text);
        t->fontStyle = bold ? eng::FontStyle::Bold : eng::FontStyle::Normal;
    }
}

// Gives two lists: the records carry the material index from Buildpref, while `materials` is
// filled from what each renderer really shows.
std::vector<BlockRecord> Builder::live_blocks(std::vector<int>& materials) const {
    std::vector<BlockRecord> blocks;
    // Every live block, those still under their spawn guard included: a save right after a
    // placement keeps it.
    for (eng::Object* o : scene().find_all_with_tag("wall")) {
        const auto* pref = o->get_component<Buildpref>();
        if (!pref) continue;
        blocks.push_back({pref->type, pref->mat, o->transform().position(), o->transform().rotation()});
        const auto* r = o->get_component<eng::MeshRenderer>();
        const eng::Material* m = r && !r->materials.empty() ? r->materials[0].get() : nullptr;
        if (!m) continue;
        // Finds the index by name, as the block wears a copy: "Brick (Instance)" matches the entry
        // "Brick". The first match wins.
        for (size_t j = 0; j < Mats.size(); ++j)
            if (Mats[j] && m->name == Mats[j]->name + " (Instance)") {
                materials.push_back(static_cast<int>(j));
                break;
            }
    }
    return blocks;
}

// The layout is written before the first wait; the rest only keeps the status on screen for a
// second.
eng::Seq Builder::Save(int mapnum) {
    ++busy_;
    set_status("Saving...", false);
    std::vector<int> materials;
    const std::vector<BlockRecord> blocks = live_blocks(materials);
    write_slot(eng::engine().store(), mapnum, blocks, materials);
    set_status("Saved", true);
    // A test play's scratch copy does not put the edits into the player's slot, so they stay
    // unsaved.
    if (mapnum != kScratchSlot) saved = true;
    show_slot();
    // Recounted from the scene, which corrects any drift from counting up and down.
    objCounter = scene().count_with_tag("wall");
    show_count();
    co_await eng::wait_real(1);
    --busy_;
    // Only the last one running hides the panel. With saves started at 0 and 0.6 seconds, the
    // first ends at 1 and leaves the panel up, and the second hides it at 1.6.
    if (busy_ == 0)
        if (eng::Object* p = status_panel()) p->set_active(false);
    co_await eng::wait_frame();
}

// Adds to whatever stands in the scene and to the counter, so LoadMap and paste call Clear first.
// Records whose block can't be made are skipped and left out of the returned number.
int Builder::build_map(const MapText& map) {
    int made = 0;
    for (const BlockRecord& r : map.blocks) {
        eng::Object* b = spawn_edit_block(r.type, r.mat, r.position, r.rotation);
        if (!b) continue;
        ++made;
        auto* info = b->get_component<Infoedit>();
        if (!info) info = b->add_component<Infoedit>();
        info->Change(uperrt, sidrt);
        if (r.type == curType) info->Change(false, false);
    }
    // The counter shows the blocks that are there, not the records that were stored.
    objCounter += made;
    show_count();
    return made;
}

eng::Seq Builder::Load(int mapnum) {
    ++busy_;
    // Undo would bring back blocks of another layout.
    forget_history();
    set_status("Loading...", false);
    const int edits_at_start = edits_;
    // A slot never written builds nothing, so after LoadMap's Clear it shows as an empty layout.
    if (!eng::engine().store().HasKey(map_key(mapnum))) {
        show_count();
    } else {
        build_map(read_slot(eng::engine().store(), mapnum, static_cast<int>(block.size()),
                            static_cast<int>(Mats.size())));
    }
    set_status("Loaded", true);
    co_await eng::wait_real(0.4);
    --busy_;
    if (busy_ == 0)
        if (eng::Object* p = status_panel()) p->set_active(false);
    // A block placed or deleted during the wait is an unsaved edit.
    if (mapnum != kScratchSlot && edits_ == edits_at_start) saved = true;
    show_slot();
    co_await eng::wait_frame();
}

void Builder::SaveMap() { start_sequence(Save(curMap)); }

void Builder::LoadMap() {
    // Load itself removes nothing, so without this the slot's blocks would be added to the current
    // ones.
    Clear();
    start_sequence(Load(curMap));
}

void Builder::LoadWant() {
    if (saved) LoadMap();
    else ask(Pending::Load);
}

void Builder::MapChangeWant(bool nxt) {
    if (saved) {
        MapChange(nxt);
        return;
    }
    // Kept for GoMapChange, which runs after the answer and takes no direction of its own.
    mov = nxt;
    ask(Pending::SlotStep);
}

// Runs the action the question was about; with none recorded it falls back to a slot step in the
// direction of mov.
void Builder::GoMapChange() {
    const Pending what = pending_ == Pending::None ? Pending::SlotStep : pending_;
    // Reset before acting, so that the action starts with no question open.
    pending_ = Pending::None;
    hide_questions();
    switch (what) {
        case Pending::Load: LoadMap(); break;
        case Pending::Restart: enter(); break;
        // Passed by reference to the member itself, which paste clears only after build_map has
        // read the layout.
        case Pending::Paste: paste(pasted_); break;
        default: MapChange(mov); break;
    }
}

void Builder::MapChange(bool nxt) {
    // Stepped first, because LoadMap loads whatever slot curMap names.
    curMap = step_slot(curMap, nxt);
    LoadMap();
    show_slot();
}

}  // namespace game
