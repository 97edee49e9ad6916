/*
 * Moves steps between two stacks: undo shifts the newest done step to undone_, redo shifts it
 * back, and a new edit empties undone_.
 */
#include "game/editor/edit_history.h"

#include <algorithm>

namespace game {

EditHistory::EditHistory(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)) {}

void EditHistory::record(const EditStep& step) {
    undone_.clear();
    done_.push_back(step);
    // One step is added per call, so one pop restores the limit. At depth 2, recording B after A
    // and its twin drops A here and the twin below, leaving B.
    if (done_.size() > depth_) done_.pop_front();
    // A twin left without the step it belonged to goes with it.
    while (!done_.empty() && done_.front().joined) done_.pop_front();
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

std::vector<EditStep> EditHistory::undo_group() {
    std::vector<EditStep> steps;
    while (auto step = undo()) {
        steps.push_back(*step);
        if (!step->joined) break;
    }
    return steps;
}

std::vector<EditStep> EditHistory::redo_group() {
    std::vector<EditStep> steps;
    // After undo_group the group's first step lies at the back of undone_, its twins before it, so
    // it comes out first.
    if (auto step = redo()) steps.push_back(*step);
    while (!steps.empty() && !undone_.empty() && undone_.back().joined) steps.push_back(*redo());
    return steps;
}

void EditHistory::clear() {
    done_.clear();
    undone_.clear();
}

}  // namespace game
