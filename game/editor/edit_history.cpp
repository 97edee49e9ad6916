#include "game/editor/edit_history.h"

#include <algorithm>

namespace game {

EditHistory::EditHistory(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)) {}

void EditHistory::record(const EditStep& step) {
    undone_.clear();
    done_.push_back(step);
    if (done_.size() > depth_) done_.pop_front();
}

std::optional<EditStep> EditHistory::undo() {
    if (done_.empty()) return std::nullopt;
    EditStep step = done_.back();
    done_.pop_back();
    undone_.push_back(step);
    return step;
}

std::optional<EditStep> EditHistory::redo() {
    if (undone_.empty()) return std::nullopt;
    EditStep step = undone_.back();
    undone_.pop_back();
    done_.push_back(step);
    return step;
}

void EditHistory::clear() {
    done_.clear();
    undone_.clear();
}

}  // namespace game
