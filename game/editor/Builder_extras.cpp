// The editor's helpers beyond placing and saving: undo and redo, the mirror, and share codes.
#include <string>

#include <glm/gtx/norm.hpp>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/widgets.h"
#include "game/editor/Builder.h"
#include "game/editor/Buildpref.h"
#include "game/editor/share_code.h"

namespace game {

namespace {

// A live block stands for a record when its type matches and it stands within this of it
// (records hold tenths).
constexpr float kSameSpot = 0.06f;

}  // namespace

BlockRecord Builder::record_of(const eng::Object* b) const {
    BlockRecord r;
    if (const auto* pref = b->get_component<Buildpref>()) {
        r.type = pref->type;
        r.mat = pref->mat;
    }
    r.position = b->transform().position();
    r.rotation = b->transform().rotation();
    return r;
}

eng::Object* Builder::place_record(const BlockRecord& r) {
    eng::Object* b = spawn_edit_block(r.type, r.mat, r.position, r.rotation);
    if (!b) return nullptr;
    changed();
    objCounter += 1;
    show_count();
    return b;
}

bool Builder::remove_record(const BlockRecord& r) {
    for (eng::Object* o : scene().find_all_with_tag("wall")) {
        const auto* pref = o->get_component<Buildpref>();
        if (!pref || pref->type != r.type) continue;
        if (glm::length2(o->transform().position() - r.position) > kSameSpot * kSameSpot) continue;
        remove_now(o);
        objCounter -= 1;
        show_count();
        changed();
        return true;
    }
    return false;
}

void Builder::Undo() {
    // A placement and its mirror twin come back as one step.
    for (const EditStep& step : history_.undo_group()) {
        if (step.kind == EditStep::Kind::Place) remove_record(step.block);
        else place_record(step.block);
    }
    show_history();
}

void Builder::Redo() {
    for (const EditStep& step : history_.redo_group()) {
        if (step.kind == EditStep::Kind::Place) place_record(step.block);
        else remove_record(step.block);
    }
    show_history();
}

void Builder::forget_history() {
    history_.clear();
    show_history();
}

void Builder::show_history() const {
    if (eng::Button* b = undo_button_.get()) b->interactable = history_.can_undo();
    if (eng::Button* b = redo_button_.get()) b->interactable = history_.can_redo();
}

void Builder::Mirror(bool on) {
    mirror_ = on;
    if (eng::Toggle* t = mirror_toggle_.get()) t->set_is_on_without_notify(on);
}

void Builder::CopyCode() {
    std::vector<int> materials;
    const std::vector<BlockRecord> blocks = live_blocks(materials);
    eng::engine().clipboard().set_text(make_share_code(write_map(blocks), write_materials(materials)));
    start_sequence(Notice("Code copied"));
}

void Builder::PasteCode() {
    const ShareCode code = read_share_code(eng::engine().clipboard().text());
    // A damaged paste never reaches the layout; the player reads why.
    if (!code.ok) {
        start_sequence(Notice(code.error));
        return;
    }
    if (saved) {
        paste(code.map);
        return;
    }
    pasted_ = code.map;
    ask(Pending::Paste);
}

void Builder::paste(const std::string& map) {
    Clear();
    forget_history();
    build_map(read_map(map, static_cast<int>(block.size()), static_cast<int>(Mats.size())));
    pasted_.clear();
    // Kept only when the player saves it into the slot.
    changed();
    start_sequence(Notice("Code pasted"));
}

eng::Seq Builder::Notice(std::string text) {
    ++busy_;
    set_status(text, true);
    co_await eng::wait_real(2.5);
    --busy_;
    if (busy_ == 0)
        if (eng::Object* p = status_panel()) p->set_active(false);
}

}  // namespace game
