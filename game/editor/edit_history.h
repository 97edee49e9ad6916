#pragma once
// The editor's undo and redo: the placements and deletions of a session, newest last.
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "game/editor/map_text.h"

namespace game {

// One edit: a block placed or removed, as its record.
struct EditStep {
    enum class Kind { Place, Remove } kind = Kind::Place;
    BlockRecord block;
    bool joined = false;  // done together with the step before it (a mirror twin): undone with it

    friend bool operator==(const EditStep&, const EditStep&) = default;
};

class EditHistory {
public:
    static constexpr std::size_t kDefaultDepth = 1000;

    // Keeps at most `depth` steps to undo (at least one); the oldest go first.
    explicit EditHistory(std::size_t depth = kDefaultDepth);

    // A new edit; the steps that could be redone are gone.
    void record(const EditStep& step);
    // The step to take back (the caller does the opposite of it), or nothing to undo.
    std::optional<EditStep> undo();
    // The step to do again, or nothing to redo.
    std::optional<EditStep> redo();
    // A step and the ones joined to it, taken back or done again as one: newest first for an
    // undo, in the order done for a redo. Empty when there is nothing to undo or redo.
    std::vector<EditStep> undo_group();
    std::vector<EditStep> redo_group();
    // Forgets everything: after a load or a change of slot.
    void clear();

    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    std::size_t depth() const { return depth_; }

private:
    std::size_t depth_;
    std::deque<EditStep> done_;    // newest at the back
    std::deque<EditStep> undone_;  // next to redo at the back
};

}  // namespace game
