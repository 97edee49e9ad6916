// The saved-map text: rounding of the written fields, the record layout and a tolerant reader.
#include "game/editor/map_text.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/editor/block_record_print.h"
#include "tests/support/case_name.h"

namespace {

using game::BlockRecord;
using game::read_map;
using game::write_map;
using game::write_record;

// The reader is given these counts, so the largest valid type is 6 and the largest valid material
// is 5. The table below has cases on both sides of these limits.
constexpr int kTypes = 7;
constexpr int kMats = 6;

const glm::quat identity(1, 0, 0, 0);

// A value in units and the whole number of tenths it must be written as.
struct Rounding {
    float value;
    int expected;
};

void PrintTo(const Rounding& r, std::ostream* os) { *os << r.value << " -> " << r.expected; }

class PositionRounding : public ::testing::TestWithParam<Rounding> {};

// Tenths of a unit, products in floats, halves to even, saturating.
TEST_P(PositionRounding, TimesTenRoundsHalfToEvenInSinglePrecision) {
    EXPECT_EQ(game::scaled_field(GetParam().value, 10), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PositionRounding,
    ::testing::Values(Rounding{0.35f, 4}, Rounding{0.95f, 10}, Rounding{-0.05f, 0}, Rounding{0.65f, 6},
                      Rounding{2.05f, 20}, Rounding{1.25f, 12}, Rounding{-3.75f, -38}, Rounding{10.5f, 105},
                      Rounding{0.04f, 0}, Rounding{-0.06f, -1}, Rounding{1e30f, INT_MAX}, Rounding{-1e30f, INT_MIN},
                      Rounding{std::numeric_limits<float>::infinity(), INT_MAX},
                      Rounding{std::numeric_limits<float>::quiet_NaN(), 0}),
    [](const ::testing::TestParamInfo<Rounding>& tp) { return test::case_name(std::to_string(tp.param.value)); });

TEST(MapText, TheExampleBlockIsWrittenAsItsRecordAndReadBackToTenths) {
    const BlockRecord block{2, 5, {1.25f, 10.5f, -3.75f}, identity};
    // Type, material, position in tenths, then the rotation's x, y, z, w in hundredths, so the
    // identity ends in 0/0/0/100.
    EXPECT_EQ(write_record(block), "2/5/12/105/-38/0/0/0/100|");

    // The text is spelled out and not taken from the writer, so a mistake shared by both sides
    // cannot hide.
    const game::MapText map = read_map("2/5/12/105/-38/0/0/0/100|", kTypes, kMats);
    ASSERT_EQ(map.blocks.size(), 1u);
    EXPECT_EQ(map.skipped, 0);
    EXPECT_EQ(map.blocks[0].type, 2);
    EXPECT_EQ(map.blocks[0].mat, 5);
    EXPECT_EQ(map.blocks[0].position, glm::vec3(1.2f, 10.5f, -3.8f));
    EXPECT_EQ(map.blocks[0].rotation, identity);
}

TEST(MapText, WrittenFieldsAreBareIntegers) {
    // -0.04 would round to -0; a sign or a leading zero would break other readers of the text.
    const BlockRecord block{0, 1, {-0.04f, 0.f, -0.f}, glm::quat(0.707f, -0.004f, 0.7071f, 0.f)};
    // The rotation has w first in the constructor and last in the text: x is -0.004, which is -0.4
    // hundredths and becomes a plain 0, while y and w both round to 71.
    EXPECT_EQ(write_record(block), "0/1/0/0/0/0/71/0/71|");
}

TEST(MapText, NBlocksGiveNTerminatorsAndAnEmptyMapIsEmpty) {
    EXPECT_EQ(write_map({}), "");
    const BlockRecord a{1, 2, {3, 4, 5}, identity};
    const BlockRecord b{0, 0, {-1, 20, 0.5f}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f)};
    // Every record brings its own closing bar, so there is no separator to leave out at the end.
    // Order and duplicates are kept: the block a appears twice.
    EXPECT_EQ(write_map({a, b, a}), "1/2/30/40/50/0/0/0/100|0/0/-10/200/5/50/50/50/50|1/2/30/40/50/0/0/0/100|");
    EXPECT_EQ(game::write_materials({3, 0, 5}), "3/0/5/");
    EXPECT_EQ(game::write_materials({}), "");
}

// The skipped count covers records closed by a bar that could not be used. Text after the last bar
// is neither read nor counted.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<BlockRecord> expected;
    int skipped;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadMap : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadMap, KeepsWhatCanBePlaced) {
    const game::MapText map = read_map(GetParam().text, kTypes, kMats);
    EXPECT_EQ(map.skipped, GetParam().skipped);
    // Stops the test on a different count, since the loop indexes the expected blocks by the
    // position of those read.
    ASSERT_EQ(map.blocks.size(), GetParam().expected.size());
    for (size_t i = 0; i < map.blocks.size(); ++i) {
        // Compared field by field, so a failure names the field that went wrong and not just the
        // block.
        const BlockRecord& got = map.blocks[i];
        const BlockRecord& want = GetParam().expected[i];
        EXPECT_EQ(got.type, want.type) << "block " << i;
        EXPECT_EQ(got.mat, want.mat) << "block " << i;
        EXPECT_EQ(got.position, want.position) << "block " << i;
        EXPECT_EQ(got.rotation, want.rotation) << "block " << i;
    }
}

// What 0/0/10/20/30/0/0/0/100 reads as. It is built from identity, which must stay defined above
// it, as objects at this level are initialised from top to bottom.
const BlockRecord plain{0, 0, {1, 2, 3}, identity};

// A record needs nine fields and a type in range; everything else is repaired. So type 7 loses its
// block, while type "x" reads as 0 and keeps it. An empty field, a lone minus and "+-1" all read
// as 0. Each rotation part is divided by 100 and held between -1 and 1, so -300 gives -1 and 5000
// gives 1. Four zero parts describe no rotation at all and become the identity.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadMap,
    ::testing::Values(
        ReadCase{"empty text", "", {}, 0},
        ReadCase{"text after the last bar is ignored", "0/0/10/20/30/0/0/0/100|0/0/1/1/1/0/0/0/100", {plain}, 0},
        ReadCase{"only a bar", "|", {}, 1},
        ReadCase{"too few fields skipped, the rest kept",
                 "1/0/1/2/3/0/0/0|0/0/10/20/30/0/0/0/100|", {plain}, 1},
        ReadCase{"type past the last skipped", "7/0/10/20/30/0/0/0/100|0/0/10/20/30/0/0/0/100|", {plain}, 1},
        ReadCase{"negative type skipped", "-1/0/10/20/30/0/0/0/100|", {}, 1},
        ReadCase{"type that is not a number reads as 0", "x/0/10/20/30/0/0/0/100|", {plain}, 0},
        ReadCase{"material out of range becomes 0", "6/6/0/0/0/0/0/0/100|6/-2/0/0/0/0/0/0/100|",
                 {BlockRecord{6, 0, {0, 0, 0}, identity}, BlockRecord{6, 0, {0, 0, 0}, identity}}, 0},
        ReadCase{"blanks and signs around integers", " 3 /\t5/+10/ -20 /30\r\n/0/0/0/100|",
                 {BlockRecord{3, 5, {1, -2, 3}, identity}}, 0},
        ReadCase{"fields that are not whole numbers read as 0", "0/0/1.5/2e3/abc/0/0/0/100|0/0//- /+-1/0/0/0/100|",
                 {BlockRecord{0, 0, {0, 0, 0}, identity}, BlockRecord{0, 0, {0, 0, 0}, identity}}, 0},
        ReadCase{"beyond 32 bits reads as 0, the extremes are kept", "0/0/2147483648/-2147483648/2147483647/0/0/0/100|",
                 {BlockRecord{0, 0, {0, -214748364.8f, 214748364.7f}, identity}}, 0},
        ReadCase{"fields after the ninth are ignored", "0/0/10/20/30/0/0/0/100/7/x|", {plain}, 0},
        ReadCase{"zero rotation becomes the identity", "0/0/10/20/30/0/0/0/0|0/0/10/20/30/a/b/c/d|", {plain, plain}, 0},
        ReadCase{"rotation used as it stands, not normalised", "0/0/10/20/30/50/0/0/50|",
                 {BlockRecord{0, 0, {1, 2, 3}, glm::quat(0.5f, 0.5f, 0, 0)}}, 0},
        ReadCase{"rotation beyond one is held to one", "0/0/10/20/30/0/-300/0/5000|",
                 {BlockRecord{0, 0, {1, 2, 3}, glm::quat(1, 0, -1, 0)}}, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& tp) { return test::case_name(tp.param.name); });

// Whatever a reader keeps, writing it and reading it again gives the same blocks: a slot saved
// after loading never drifts.
TEST(MapText, WhatIsReadSurvivesAWriteAndARead) {
    // Chosen for where drift could start: halves already rounded, both ends of the int range, a
    // material out of range, and rotations that are not of unit length. A float cannot hold
    // 2147483647 exactly, so that field survives only because writing saturates.
    const std::string texts[] = {
        "2/5/12/105/-38/0/0/0/100|",
        "1/1/-2147483648/2147483647/7/71/0/-71/1|3/9/1/2/3/-100/100/0/0|",
        "0/0/33/-7/1234567/1/2/3/4|6/5/-1/-1/-1/0/0/0/-100|",
    };
    for (const std::string& text : texts) {
        const game::MapText first = read_map(text, kTypes, kMats);
        const game::MapText second = read_map(write_map(first.blocks), kTypes, kMats);
        // The blocks are compared and not the texts, because the first read may repair something:
        // material 9 in the second text becomes 0 and is written back as 0.
        EXPECT_EQ(second.blocks, first.blocks) << text;
        EXPECT_EQ(second.skipped, 0) << text;
    }
}

}  // namespace
