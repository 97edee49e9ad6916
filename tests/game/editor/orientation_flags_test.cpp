// Classifying a turned ghost or block: turned axes, the three flags and the attach-face choice.
#include "game/editor/orientation_flags.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "tests/support/case_name.h"

namespace {

using game::FaceChoice;
using game::TurnFlags;

// Whole half turns are taken off first, and what remains must exceed one degree. So 181 leaves 1
// and does not count, 270 leaves 90 and does, and 359.5 leaves 179.5 and does, although it is
// almost a full turn.
TEST(TurnedAxes, AnAngleCountsAsTurnedMoreThanADegreePastAHalfTurn) {
    struct Angle {
        float degrees;
        bool turned;
    };
    for (const Angle a : {Angle{0, false}, Angle{1, false}, Angle{1.5f, true}, Angle{90, true}, Angle{179.9f, true},
                          Angle{180, false}, Angle{181, false}, Angle{270, true}, Angle{359.5f, true}})
        EXPECT_EQ(game::angle_turned(a.degrees), a.turned) << a.degrees;
}

// One quarter turn from upright and what it must be classified as. The flags stand in the order
// uperrt, sidrt, cicrot.
struct FromUpright {
    const char* name;
    eng::vec3 axis;  // the ghost's own axis turned about, from upright
    TurnFlags flags;
    bool faces_turned;
};

void PrintTo(const FromUpright& c, std::ostream* os) { *os << c.name; }

class OneTurnFromUpright : public ::testing::TestWithParam<FromUpright> {};

// The Euler convention decides the flags: a quarter turn about one axis sets one flag.
TEST_P(OneTurnFromUpright, SetsOneFlag) {
    // Goes through the whole chain: the quaternion is split into turned axes, and both the flags
    // and the face setting are worked out from those axes.
    const eng::quat q = eng::angle_axis(90, GetParam().axis);
    const game::TurnedAxes axes = game::turned_axes(q);
    EXPECT_EQ(game::turn_flags(axes), GetParam().flags);
    EXPECT_EQ(game::faces_turned_when_placed(axes), GetParam().faces_turned);
}

INSTANTIATE_TEST_SUITE_P(Axes, OneTurnFromUpright,
                         ::testing::Values(FromUpright{"forward sets uperrt", {0, 0, 1}, {true, false, false}, true},
                                           FromUpright{"right sets cicrot", {1, 0, 0}, {false, false, true}, false},
                                           FromUpright{"up sets sidrt", {0, 1, 0}, {false, true, false}, true}),
                         [](const ::testing::TestParamInfo<FromUpright>& tp) { return test::case_name(tp.param.name); });

// Different turns can share the same flags: x with y and x with z both give sidrt and cicrot, yet
// only the second has its faces turned. The face setting therefore has to come from the axes and
// cannot be worked out from the flags.
TEST(TurnFlags, TwoAndThreeTurnedAxes) {
    struct Row {
        game::TurnedAxes axes;
        TurnFlags flags;
        bool faces_turned;
    };
    // Axes are listed as x, y, z. All three turned give cicrot alone, the same flags as a single
    // turn about x.
    const Row rows[] = {
        {{false, false, false}, {false, false, false}, false},
        {{true, true, false}, {false, true, true}, false},
        {{false, true, true}, {true, false, true}, false},
        {{true, false, true}, {false, true, true}, true},
        {{true, true, true}, {false, false, true}, false},
    };
    for (const Row& r : rows) {
        // The axes are printed as three digits, so 101 in a failure means that x and z are turned.
        EXPECT_EQ(game::turn_flags(r.axes), r.flags) << r.axes[0] << r.axes[1] << r.axes[2];
        EXPECT_EQ(game::faces_turned_when_placed(r.axes), r.faces_turned) << r.axes[0] << r.axes[1] << r.axes[2];
    }
}

// In this table alternative_turned has a value exactly when set 1 is shown; with set 0 there is no
// alternative to turn, and it stays empty.
struct Choice {
    const char* name;
    bool upp, perp;
    TurnFlags block;
    int shown;
    std::optional<bool> alternative_turned;
};

void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }

class ChooseFaces : public ::testing::TestWithParam<Choice> {};

TEST_P(ChooseFaces, ShowsTheSetThatFitsTheEditorsFlags) {
    const FaceChoice got = game::choose_faces(GetParam().upp, GetParam().perp, GetParam().block);
    EXPECT_EQ(got.shown, GetParam().shown);
    EXPECT_EQ(got.alternative_turned, GetParam().alternative_turned);
}

// The editor's upp and perp are matched against the block's own flags, again in the order uperrt,
// sidrt, cicrot. The second row sets both upp and perp on an upright block and expects the
// alternative turned, while perp alone on the same block expects it unturned, so perp does not
// decide when upp is set as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooseFaces,
    ::testing::Values(Choice{"upp on a block on its side", true, false, {true, false, true}, 0, std::nullopt},
                      Choice{"upp on an upright block", true, true, {false, false, false}, 1, true},
                      Choice{"upp on a tipped block", true, false, {false, false, true}, 1, false},
                      Choice{"perp on a block on its side", false, true, {true, false, true}, 1, true},
                      Choice{"perp on a sideways block", false, true, {false, true, false}, 0, std::nullopt},
                      Choice{"perp on an upright block", false, true, {false, false, false}, 1, false},
                      Choice{"upright ghost, block on its side", false, false, {true, false, false}, 1, true},
                      Choice{"upright ghost, sideways tipped block", false, false, {false, true, true}, 1, true},
                      Choice{"upright ghost, upright block", false, false, {false, false, false}, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<Choice>& tp) { return test::case_name(tp.param.name); });

}  // namespace
