// Share codes: real maps survive the trip through a chat line, and any damage to a pasted code
// is refused with a message instead of reaching a slot.
#include "game/editor/share_code.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/editor/map_text.h"
#include "tests/support/case_name.h"

namespace {

using game::make_share_code;
using game::read_share_code;

// A real map: a walled yard of rotated and plain blocks of every type and material.
std::string yard_map() {
    std::vector<game::BlockRecord> blocks;
    for (int i = 0; i < 120; ++i) {
        // The same angle drives both the place on the ellipse and the rotation, so the records
        // hold many fractional and negative values.
        const float a = 0.1f * static_cast<float>(i);
        // The first two numbers repeat as a pair only after 42 blocks, so 120 blocks cover each
        // combination. The integer division i / 20 puts 20 blocks on a layer, with heights from 10
        // to 12.5.
        blocks.push_back({i % 7, i % 6, {std::sin(a) * 12.3f, 10 + 0.5f * static_cast<float>(i / 20), -std::cos(a) * 7.75f},
                          glm::angleAxis(a, glm::normalize(glm::vec3(0.2f, 1, -0.3f)))});
    }
    return game::write_map(blocks);
}

// These constants are built during static initialisation, in the order they are written.
const std::string kMap = yard_map();
const std::string kMat = game::write_materials({3, 0, 5, 1, 2, 4});

// A space counts as unprintable here, since a code must stay one unbroken word in a chat line.
// Bytes from 0x80 up fail whether char is signed or not: as negative values they fall below 0x21,
// otherwise they are above 0x7E.
bool printable_line(const std::string& s) {
    for (char c : s)
        if (c < 0x21 || c > 0x7E) return false;
    return !s.empty();
}

// The trip must give back the exact bytes, not an equivalent map: control characters, bytes above
// 0x7F, separators and percent signs go in raw and are compared as strings.
TEST(ShareCode, RealMapsComeBackAsTheyWere) {
    for (const auto& [map, mat] : std::vector<std::pair<std::string, std::string>>{
             {kMap, kMat},
             {"2/5/12/105/-38/0/0/0/100|", "0/1/2/3/4/5/"},
             {"0/0/0/100/0/0/0/0/100|", ""},
             // Whatever a slot holds, junk included, travels unchanged.
             {" 3 /\t5/+10/ -20 /30\r\n/0/0/0/100|tail:%41 \xc3\xa9\x01\x7f", "7/:%/\xff"}}) {
        const std::string code = make_share_code(map, mat);
        EXPECT_TRUE(printable_line(code)) << code;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(code.rfind("RUBBLE1:", 0), 0u) << code;
        const game::ShareCode got = read_share_code(code);
        ASSERT_TRUE(got.ok) << got.error << " for " << code;
        EXPECT_EQ(got.map, map);
        EXPECT_EQ(got.mat, mat);
        EXPECT_TRUE(got.error.empty());
    }
}

TEST(ShareCode, BlanksAroundAPastedCodeAreIgnored) {
    const std::string code = make_share_code(kMap, kMat);
    // Blanks of several sorts are put at both ends, as copying out of a chat may add them; none is
    // put inside the code.
    const game::ShareCode got = read_share_code(" \t\r\n" + code + "\r\n ");
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.map, kMap);
}

// A broken code and the exact message it must give. The code is a std::string because many rows
// are cut or joined from a good one.
struct Refusal {
    const char* name;
    std::string code;
    const char* error;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedCode : public ::testing::TestWithParam<Refusal> {};

// Both results must be empty on failure, even where the code itself decodes. The empty map row
// carries the materials 0/1/, and those must not come back either.
TEST_P(RefusedCode, SaysWhyAndGivesNothing) {
    const game::ShareCode got = read_share_code(GetParam().code);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, GetParam().error);
    EXPECT_TRUE(got.map.empty());
    EXPECT_TRUE(got.mat.empty());
}

const std::string kCode = make_share_code("2/5/12/105/-38/0/0/0/100|", "0/1/");
// The cut leaves the colon at the front, so a row can put another version before it and keep the
// length, checksum and payload intact. Such a row then fails for its version alone.
const std::string kTail = kCode.substr(std::string("RUBBLE1").size());  // ":<length>:<crc>:<payload>"

// Too few characters read as incomplete and too many as damaged, which is why the code pasted
// twice is not called incomplete. The version 99999999999 does not fit in 32 bits and must still
// count as newer. The half lost row adds 8, the length of RUBBLE1:, to keep the cut beyond the
// prefix. The last two rows are well formed codes, refused for what they hold.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCode,
    ::testing::Values(
        Refusal{"empty", "", "This is not a map code."},
        Refusal{"only blanks", " \n\t ", "This is not a map code."},
        Refusal{"a record without the prefix", "2/5/12/105/-38/0/0/0/100|", "This is not a map code."},
        Refusal{"prefix in lower case", "rubble1" + kTail, "This is not a map code."},
        Refusal{"newer version", "RUBBLE2" + kTail, "This code is from a newer version of the game."},
        Refusal{"much newer version", "RUBBLE99999999999" + kTail, "This code is from a newer version of the game."},
        Refusal{"version 0", "RUBBLE0" + kTail, "This code is damaged."},
        Refusal{"version with a leading zero", "RUBBLE01" + kTail, "This code is damaged."},
        Refusal{"no version", "RUBBLE" + kTail, "This code is damaged."},
        Refusal{"prefix only", "RUBBLE1:", "This code is incomplete: copy all of it."},
        Refusal{"cut in the checksum", kCode.substr(0, 15), "This code is incomplete: copy all of it."},
        Refusal{"last character lost", kCode.substr(0, kCode.size() - 1), "This code is incomplete: copy all of it."},
        Refusal{"half lost", kCode.substr(0, kCode.size() / 2 + 8), "This code is incomplete: copy all of it."},
        Refusal{"pasted twice", kCode + kCode, "This code is damaged."},
        Refusal{"too long", "RUBBLE1:" + std::string(game::kMaxShareCodeLength, '1'), "This code is too long to be a map."},
        Refusal{"a map whose records are all dropped", make_share_code("1/2/3|-1/0/0/0/0/0/0/0/100|junk", ""),
                "This code holds no blocks."},
        Refusal{"an empty map", make_share_code("", "0/1/"), "This code holds no blocks."}),
    [](const ::testing::TestParamInfo<Refusal>& tp) { return test::case_name(tp.param.name); });

// The refusal rows prove something only if the code they are made from is accepted, so that is
// checked by itself.
TEST(ShareCode, TheTableCodeIsGood) { ASSERT_TRUE(read_share_code(kCode).ok) << kCode; }

// Every single character changed to any other printable one, dropped or doubled, anywhere in
// the code: refused every time.
TEST(ShareCode, AnyOneCharacterChangedDroppedOrAddedIsRefused) {
    const std::string code = make_share_code("2/5/12/105/-38/0/0/0/100|0/1/-3/100/7/71/0/-71/1|", "0/1/");
    // The undamaged code must be accepted first; otherwise the refusals below would pass for the
    // wrong reason.
    ASSERT_TRUE(read_share_code(code).ok);
    for (size_t i = 0; i < code.size(); ++i) {
        // The loop ends at 0x7E, one below the largest signed char, so the increment cannot
        // overflow.
        for (char c = 0x21; c <= 0x7E; ++c) {
            // Putting back the same character would leave the code good, so that one value is
            // skipped.
            if (c == code[i]) continue;
            std::string bad = code;
            bad[i] = c;
            EXPECT_FALSE(read_share_code(bad).ok) << "'" << c << "' at " << i << ": " << bad;
        }
        std::string dropped = code;
        dropped.erase(i, 1);
        EXPECT_FALSE(read_share_code(dropped).ok) << "dropped at " << i;
        std::string doubled = code;
        // The copy goes in next to its original, so the text grows by one while using only
        // characters already in the code.
        doubled.insert(i, 1, code[i]);
        EXPECT_FALSE(read_share_code(doubled).ok) << "doubled at " << i;
    }
}

}  // namespace
