// Undo and redo of the editor's placements and deletions.
#include "game/editor/edit_history.h"

#include <gtest/gtest.h>

#include "tests/game/editor/block_record_print.h"

namespace game {
// Steps printed as what they do, in failure messages.
void PrintTo(const EditStep& s, std::ostream* os) {
    *os << (s.kind == EditStep::Kind::Place ? "place " : "remove ");
    // Picks the BlockRecord overload from block_record_print.h, so a failing step shows its block
    // in the same form as a failing block does.
    PrintTo(s.block, os);
}
}  // namespace game

namespace {

using game::EditHistory;
using game::EditStep;
using StepKind = game::EditStep::Kind;

// The number n tells steps apart: it is the x position, and the type cycles through 0 to 6.
// place_step(8) and place_step(1) share type 1 and differ only in x.
EditStep place_step(int n) { return {StepKind::Place, game::BlockRecord{n % 7, 0, {float(n), 10, 0}, {1, 0, 0, 0}}}; }
// Material 1 instead of 0, so a removal differs from the placement of the same number in its block
// as well as its kind.
EditStep remove_step(int n) { return {StepKind::Remove, game::BlockRecord{n % 7, 1, {float(n), 10, 0}, {1, 0, 0, 0}}}; }

TEST(EditHistory, StartsWithNothingToUndoOrRedo) {
    EditHistory h;
    EXPECT_FALSE(h.can_undo());
    EXPECT_FALSE(h.can_redo());
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), std::nullopt);
}

TEST(EditHistory, UndoesNewestFirstAndRedoesInTheOrderDone) {
    EditHistory h;
    h.record(place_step(1));
    h.record(remove_step(2));
    h.record(place_step(3));
    EXPECT_EQ(h.undo(), place_step(3));
    EXPECT_EQ(h.undo(), remove_step(2));
    EXPECT_TRUE(h.can_redo());
    EXPECT_EQ(h.redo(), remove_step(2));
    EXPECT_EQ(h.redo(), place_step(3));
    EXPECT_FALSE(h.can_redo());
    // A redo with nothing left must not move the position in the history: the undo that follows
    // still has to give step 3.
    EXPECT_EQ(h.redo(), std::nullopt);
    EXPECT_EQ(h.undo(), place_step(3));
    EXPECT_EQ(h.undo(), remove_step(2));
    EXPECT_EQ(h.undo(), place_step(1));
    EXPECT_FALSE(h.can_undo());
    EXPECT_EQ(h.undo(), std::nullopt);
    // Nothing was lost by undoing past the start.
    EXPECT_EQ(h.redo(), place_step(1));
}

TEST(EditHistory, AnEditAfterAnUndoDropsTheStepsThatCouldBeRedone) {
    EditHistory h;
    h.record(place_step(1));
    h.record(place_step(2));
    ASSERT_EQ(h.undo(), place_step(2));
    // At this point step 1 is done and step 2 could be redone. The new edit takes the place of
    // step 2, so the two undos below give the removal and then step 1.
    h.record(remove_step(1));
    EXPECT_FALSE(h.can_redo());
    EXPECT_EQ(h.redo(), std::nullopt);
    EXPECT_EQ(h.undo(), remove_step(1));
    EXPECT_EQ(h.undo(), place_step(1));
    EXPECT_FALSE(h.can_undo());
}

TEST(EditHistory, KeepsOnlyTheNewestStepsOfItsDepth) {
    EditHistory h;
    EXPECT_EQ(h.depth(), EditHistory::kDefaultDepth);
    // Five steps more than fit, so steps 0 to 4 must fall off the old end.
    const int n = static_cast<int>(EditHistory::kDefaultDepth) + 5;
    for (int i = 0; i < n; ++i) h.record(place_step(i));
    int undone = 0;
    while (auto step = h.undo()) {
        // The newest step is n - 1 and each undo goes one lower, so the last one undone is step 5.
        EXPECT_EQ(*step, place_step(n - 1 - undone));
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(EditHistory::kDefaultDepth));

    EditHistory tiny(0);  // a depth of nothing still keeps the last step
    tiny.record(place_step(1));
    tiny.record(place_step(2));
    EXPECT_EQ(tiny.undo(), place_step(2));
    EXPECT_EQ(tiny.undo(), std::nullopt);
}

TEST(EditHistory, ClearForgetsBothWays) {
    EditHistory h;
    h.record(place_step(1));
    h.record(place_step(2));
    // Leaves one step to undo and one to redo, so that clear has something to drop on both sides.
    h.undo();
    h.clear();
    EXPECT_FALSE(h.can_undo());
    EXPECT_FALSE(h.can_redo());
    EXPECT_EQ(h.undo(), std::nullopt);
    EXPECT_EQ(h.redo(), std::nullopt);
}

// Works on its own copy, so the step passed in keeps its x and stays unjoined. The joined mark
// ties a step to the one recorded just before it, which is why a twin is recorded straight after
// its original.
EditStep twin_of(EditStep s) {
    s.block.position.x = -s.block.position.x;
    s.joined = true;
    return s;
}

TEST(EditHistory, AStepAndItsJoinedTwinAreUndoneAndRedoneTogether) {
    EditHistory h;
    h.record(place_step(1));
    h.record(place_step(2));
    h.record(twin_of(place_step(2)));
    h.record(remove_step(3));
    h.record(twin_of(remove_step(3)));

    // A group comes out in the order it has to be applied: undo gives the twin first and then its
    // step, redo gives the step first and then the twin.
    EXPECT_EQ(h.undo_group(), (std::vector{twin_of(remove_step(3)), remove_step(3)}));
    EXPECT_EQ(h.undo_group(), (std::vector{twin_of(place_step(2)), place_step(2)}));
    EXPECT_EQ(h.redo_group(), (std::vector{place_step(2), twin_of(place_step(2))}));
    EXPECT_EQ(h.undo_group(), (std::vector{twin_of(place_step(2)), place_step(2)}));
    EXPECT_EQ(h.undo_group(), (std::vector{place_step(1)})) << "a step alone is a group of one";
    EXPECT_TRUE(h.undo_group().empty());
    EXPECT_EQ(h.redo_group(), (std::vector{place_step(1)}));
    EXPECT_EQ(h.redo_group(), (std::vector{place_step(2), twin_of(place_step(2))}));
    EXPECT_EQ(h.redo_group(), (std::vector{remove_step(3), twin_of(remove_step(3))}));
    EXPECT_TRUE(h.redo_group().empty());
}

TEST(EditHistory, ATwinWhoseStepFellOffTheDepthGoesWithIt) {
    EditHistory h(2);
    h.record(place_step(1));
    h.record(twin_of(place_step(1)));
    // The third step pushes the first placement out of a history of two. Its twin would still fit,
    // but the step it is joined to is gone, so it has to leave too and only this step remains.
    h.record(place_step(2));
    EXPECT_EQ(h.undo_group(), (std::vector{place_step(2)}));
    EXPECT_FALSE(h.can_undo()) << "no lone twin is left to undo";
}

}  // namespace
