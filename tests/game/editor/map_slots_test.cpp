// Saved maps in a real store file: the slot keys, empty saves, damaged slots and stepping.
#include "game/editor/map_slots.h"

#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/game/editor/block_record_print.h"
#include "tests/support/log_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using game::BlockRecord;

// Limits handed to the reader: types 0 to 6 and materials 0 to 5 are valid. A type outside its
// range loses the block, a material outside its range only becomes 0.
constexpr int kSlotTypes = 7;
constexpr int kSlotMats = 6;

// Each open() goes to the same file in the test's own directory, so a test can close one store and
// check through another what really reached the file.
class MapSlots : public ::testing::Test {
protected:
    std::unique_ptr<eng::Store> open() { return eng::Store::open(dir_ / "store.db", messages_); }

    test::TempDir dir_;
    std::ostringstream messages_;
};

TEST(MapSlotKeys, NumberedAndScratchSlotsAreNamedByTheirNumber) {
    EXPECT_EQ(game::map_key(0), "Map0");
    EXPECT_EQ(game::map_key(29), "Map29");
    EXPECT_EQ(game::map_key(game::kScratchSlot), "Map-1");
    EXPECT_EQ(game::mat_key(7), "Mat7");
    EXPECT_EQ(game::mat_key(game::kScratchSlot), "Mat-1");
}

TEST(MapSlotKeys, SteppingWrapsOverTheThirtySlots) {
    struct Step {
        int from;
        bool nxt;
        int to;
    };
    // Slots run from 0 to 29, so only the two ends wrap: 29 forward gives 0 and 0 back gives 29.
    for (const Step s : {Step{29, true, 0}, Step{0, false, 29}, Step{5, true, 6}, Step{5, false, 4}})
        EXPECT_EQ(game::step_slot(s.from, s.nxt), s.to) << s.from << (s.nxt ? " forward" : " back");
}

TEST_F(MapSlots, AnEmptySaveStoresEmptyTextUnderBothKeys) {
    auto store = open();
    game::write_slot(*store, 4, {}, {});
    for (const char* key : {"Map4", "Mat4"}) {
        // Looks for the entry itself, because the text alone would not tell an empty save from a
        // key that was never written.
        const auto entry = store->find(key);
        ASSERT_TRUE(entry) << key;
        EXPECT_EQ(entry->type, eng::StoreEntry::StoreType::String) << key;
        EXPECT_EQ(entry->value_text, "") << key;
    }
    EXPECT_TRUE(game::read_slot(*store, 4, kSlotTypes, kSlotMats).blocks.empty());
}

TEST_F(MapSlots, ASavedSlotIsReadBackFromTheFileToTenths) {
    // The quaternion constructor takes w first, while a record ends with x, y, z, w. The second
    // block's (0.7071, 0, 0.7071, 0) is therefore written as 0/71/0/71.
    const std::vector<BlockRecord> blocks = {{2, 5, {1.25f, 10.5f, -3.75f}, glm::quat(1, 0, 0, 0)},
                                             {1, 0, {0, 12, 4}, glm::quat(0.7071f, 0, 0.7071f, 0)}};
    {
        auto store = open();
        game::write_slot(*store, 0, blocks, {5, 0});
        // Positions are stored in tenths with halves going to the even number: 1.25 gives 12.5 and
        // then 12, -3.75 gives -37.5 and then -38. Rotations are stored in hundredths.
        EXPECT_EQ(store->GetString("Map0"), "2/5/12/105/-38/0/0/0/100|1/0/0/120/40/0/71/0/71|");
        EXPECT_EQ(store->GetString("Mat0"), "5/0/");
    }
    // The first store was closed at the end of the block above, so this one reads from the file.
    auto store = open();
    const game::MapText map = game::read_slot(*store, 0, kSlotTypes, kSlotMats);
    ASSERT_EQ(map.blocks.size(), 2u);
    EXPECT_EQ(map.blocks[0].position, glm::vec3(1.2f, 10.5f, -3.8f));
    EXPECT_EQ(map.blocks[1].rotation, glm::quat(0.71f, 0, 0.71f, 0));
    EXPECT_FALSE(store->HasKey("Map1")) << "other slots untouched";
    EXPECT_FALSE(store->HasKey("Map-1"));
}

TEST_F(MapSlots, SavingAgainReplacesTheSlot) {
    auto store = open();
    game::write_slot(*store, game::kScratchSlot, {{1, 1, {1, 11, 1}, glm::quat(1, 0, 0, 0)}}, {1});
    game::write_slot(*store, game::kScratchSlot, {}, {});
    // The fallback is returned only for a missing key, so this shows that the slot was overwritten
    // and not removed.
    EXPECT_EQ(store->GetString("Map-1", "absent"), "");
    EXPECT_EQ(store->GetString("Mat-1", "absent"), "");
}

TEST_F(MapSlots, ASlotNeverSavedIsAnEmptyMapWithoutAWarning) {
    auto store = open();
    // Started after the store is open, so only lines logged by the read count.
    test::LogRecorder log;
    const game::MapText map = game::read_slot(*store, 12, kSlotTypes, kSlotMats);
    EXPECT_TRUE(map.blocks.empty());
    EXPECT_EQ(map.skipped, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MapSlots, ASlotWithJunkLoadsTheGoodBlocksAndSaysHowManyWereLost) {
    {
        auto store = open();
        // Three records are lost: "garbage" and "0/1/2" have too few fields, and type 9 is out of
        // range. The text after the last bar is not a record and is not counted. The block of type
        // 4 is kept, with material 9 and the position field "x" both read as 0.
        store->SetString("Map3", "1/2/10/110/10/0/0/0/100|garbage|9/0/0/0/0/0/0/0/100|"
                                 "0/1/2|4/9/-5/150/x/0/0/0/100|trailing");
    }
    auto store = open();
    test::LogRecorder log;
    const game::MapText map = game::read_slot(*store, 3, kSlotTypes, kSlotMats);
    ASSERT_EQ(map.blocks.size(), 2u);
    EXPECT_EQ(map.blocks[0], (BlockRecord{1, 2, {1, 11, 1}, glm::quat(1, 0, 0, 0)}));
    EXPECT_EQ(map.blocks[1], (BlockRecord{4, 0, {-0.5f, 15, 0}, glm::quat(1, 0, 0, 0)}));
    EXPECT_EQ(map.skipped, 3);
    EXPECT_TRUE(log.contains("\"Map3\": 3 damaged blocks skipped, 2 loaded")) << testing::PrintToString(log.lines);
    EXPECT_EQ(store->GetString("Map3").substr(0, 9), "1/2/10/11") << "reading never rewrites the slot";
}

}  // namespace
