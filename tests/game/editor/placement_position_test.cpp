// Where a block lands for a hit of the placement ray, in both modes and for each turn flag.
#include "game/editor/placement_position.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "tests/support/case_name.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::PlacementHit;
using game::TurnFlags;
using Kind = PlacementHit::Kind;

// The turn flags are filled by position, and each constant after this one sets exactly one of
// them, so the tables below can tell the effect of each flag apart.
constexpr TurnFlags kUpright{};
constexpr TurnFlags kOnSide{true, false, false};
constexpr TurnFlags kSideways{false, true, false};
constexpr TurnFlags kTipped{false, false, true};

// A hit on flat ground: the normal points straight up and there is no marker, so the landing
// position has to be worked out from the point itself.
PlacementHit ground(glm::vec3 p) { return {Kind::Ground, p, {0, 1, 0}, std::nullopt}; }

// A unit cube: pitch 1 on the smart grid, simple cell 5.
game::TypeMeasures cube() { return {}; }

// A plank: 2 × 1 footprint pitch, size unit 0.5, half a unit high, shifted when turned.
game::TypeMeasures plank() { return {1, 0.5f, 0.5f, 1, 0.5f, 0.5f}; }

// One row of the tables: the arguments of object_position and the position it must return. The
// smart flag picks the mode, and extra carries the slider offsets, which are non-zero only in rows
// of the Simple suite.
struct Case {
    const char* name;
    PlacementHit hit;
    game::TypeMeasures type;
    TurnFlags flags;
    glm::vec3 extra;
    bool smart;
    glm::vec3 expected;
};

// Without this overload googletest prints a failing parameter as raw bytes; with it the row's name
// appears.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Both suites below run through this one fixture, so a new row needs no new test body.
class ObjectPosition : public ::testing::TestWithParam<Case> {};

// The axes are compared one by one, so a failure names the axis that is off. EXPECT_FLOAT_EQ
// allows a few units in the last place, which absorbs rounding from divisions by the pitch.
TEST_P(ObjectPosition, LandsWhereTheModeSays) {
    const Case& c = GetParam();
    const glm::vec3 got = game::object_position(c.hit, c.type, c.flags, c.extra, c.smart);
    EXPECT_FLOAT_EQ(got.x, c.expected.x);
    EXPECT_FLOAT_EQ(got.y, c.expected.y);
    EXPECT_FLOAT_EQ(got.z, c.expected.z);
}

// The hit point is kept well away from the marker, at 3.3 against 4 on x, so a result built from
// the point cannot pass for one taken from the marker. No block centre is given here, so the
// marker is returned as it is.
const PlacementHit face_with_marker{Kind::AttachFace, {3.3f, 11.2f, 0.4f}, {1, 0, 0}, glm::vec3(4, 11.5f, 0.5f)};
// The top face of a unit cube centred at (4, 10.5, 0.5), its mark a little off centre.
const PlacementHit cube_top{Kind::AttachFace, {4, 11, 0.5f}, {0, 1, 0}, glm::vec3(4.2f, 11.5f, 0.5f),
                            glm::vec3(4, 10.5f, 0.5f), {0, 1, 0}, 0.5f};
// The plank as the ghost holds it, its extents along world x, y, z.
game::TypeMeasures plank_as_held(glm::vec3 extents) {
    // plank() leaves the extents unset, and one row below relies on that to stand for a held block
    // of unknown size. Rows that test the flush fit must therefore come through this helper.
    game::TypeMeasures t = plank();
    t.extents = extents;
    return t;
}

// Ground cells round halves to even: at pitch 1, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The
// plank's x pitch is 2, so 2.9 is 1.45 cells and lands on 2. On the cube's top face, the surface
// is at 10.5 + 0.5 = 11 and half the held height is added: 0.2 high gives 11.1 and 2 high gives
// 12, while x and z stay those of the mark. A refused hit returns the origin.
INSTANTIATE_TEST_SUITE_P(
    Smart, ObjectPosition,
    ::testing::Values(
        Case{"ground halves go to the even cell below", ground({2.5f, 10, 0}), cube(), kUpright, {}, true, {2, 10, 0}},
        Case{"ground halves go to the even cell above", ground({3.5f, 10, -2.5f}), cube(), kUpright, {}, true, {4, 10, -2}},
        Case{"ground lifts by half the template height", ground({0.2f, 10.2f, 0}), plank(), kUpright, {}, true, {0, 10, 0}},
        Case{"ground grid is the type's pitch", ground({2.9f, 12, 1.6f}), plank(), kUpright, {}, true, {2, 12, 2}},
        Case{"on its side: whole height plus the unit, x shifted", ground({2.1f, 10.4f, 0}), plank(), kOnSide, {}, true,
             {3, 10.5f, 0}},
        Case{"sideways: both shifts", ground({2.1f, 10.4f, 1.1f}), plank(), kSideways, {}, true, {3, 11, 1.5f}},
        Case{"tipped: no shift", ground({2.1f, 10.4f, 1.1f}), plank(), kTipped, {}, true, {2, 11, 1}},
        Case{"attach face gives its marker", face_with_marker, plank(), kUpright, {}, true, {4, 11.5f, 0.5f}},
        Case{"attach face ignores the flags", face_with_marker, plank(), kOnSide, {}, true, {4, 11.5f, 0.5f}},
        Case{"a thinner block sits flush on a face, beside its mark", cube_top, plank_as_held({2, 0.2f, 0.5f}),
             kUpright, {}, true, {4.2f, 11.1f, 0.5f}},
        Case{"a taller block too, whatever the flags", cube_top, plank_as_held({0.2f, 2, 0.5f}), kOnSide, {}, true,
             {4.2f, 12, 0.5f}},
        Case{"a face's mark stands when the held block's size is unknown", cube_top, plank(), kUpright, {}, true,
             {4.2f, 11.5f, 0.5f}},
        Case{"attach face without a marker is refused", {Kind::AttachFace, {3, 12, 0}, {1, 0, 0}, std::nullopt}, cube(),
             kUpright, {}, true, {0, 0, 0}},
        Case{"a block's body is refused", {Kind::Other, {3, 12, 0}, {1, 0, 0}, std::nullopt}, cube(), kUpright, {}, true,
             {0, 0, 0}}),
    [](const ::testing::TestParamInfo<Case>& tp) { return test::case_name(tp.param.name); });

// With a cell of 5, x = 7 is 1.4 cells and lands on 5, and z = 13 is 2.6 cells and lands on 15.
// The slider row differs from the one before it by one cell on x and z and by 1 on y. For the side
// normal, 7 + 5 = 12 is 2.4 cells, giving 10. A hit of kind Other is placed in this mode, although
// the smart mode refuses it. On its side, the plank ends 1 higher on the ground than at a block,
// which is two size units of 0.5, and the y slider of 99 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Simple, ObjectPosition,
    ::testing::Values(
        // Lifted 2 along the normal, then R(0 + 2 + 0.5) = 2, held to the floor 5 + 10.
        Case{"upright on the ground stands at the floor", ground({1, 0, -1}), cube(), kUpright, {}, false, {0, 15, 0}},
        Case{"high ground: lifted by two units", ground({7, 20, 13}), cube(), kUpright, {}, false, {5, 22, 15}},
        Case{"a slider cell each way", ground({7, 20, 13}), cube(), kUpright, {8.5f, 17, -8.5f}, false, {10, 23, 10}},
        Case{"a side normal lifts by ten half pitches", {Kind::Other, {7, 20, 13}, {1, 0, 0}, std::nullopt}, cube(),
             kUpright, {}, false, {10, 20, 15}},
        // x: 0 cells, plus offsetX (1), less 1.5 rotoffsetX per cell (0.6): 0.4 cells of 2.5.
        Case{"on its side: x gains the pitch, no y slider", ground({0, 20, 0}), plank(), kOnSide, {0, 99, 0}, false,
             {1, 21.125f, 0}},
        Case{"on its side at a block: not lifted", {Kind::Other, {0, 20, 0}, {0, 1, 0}, std::nullopt}, plank(), kOnSide, {},
             false, {1, 20.125f, 0}},
        Case{"sideways floor is 10 and both shifts apply", ground({0, -3, 0}), plank(), kSideways, {}, false,
             {1, 10, 0.5f}},
        Case{"tipped floor is 10", ground({0, -3, 0}), plank(), kTipped, {}, false, {0, 10, 0}},
        Case{"on its side floor is the unit plus 10", ground({0, -3, 0}), plank(), kOnSide, {}, false,
             {1, 10.5f, 0}}),
    [](const ::testing::TestParamInfo<Case>& tp) { return test::case_name(tp.param.name); });

// The two checks differ exactly at the floor: a ghost at 10 is shown as invalid, yet placing at 10
// is allowed. The origin that object_position returns for a refused hit has y = 0, so may_place_at
// turns it down without a separate error value.
TEST(PlacementFloor, TheGhostNeedsMoreThanTenWherePlacingNeedsTen) {
    EXPECT_FALSE(game::ghost_valid(10, true));
    EXPECT_TRUE(game::may_place_at(10));
    EXPECT_TRUE(game::ghost_valid(10.1f, true));
    EXPECT_FALSE(game::ghost_valid(30, false)) << "an overlap makes it invalid at any height";
    EXPECT_FALSE(game::may_place_at(9.9f));
    EXPECT_FALSE(game::may_place_at(0)) << "the refused position";
}

// Extents are sizes, so the sign a rotation gives an axis must not show: half a turn returns the
// same three numbers. In the combined case the right-hand quaternion acts first: (2, 0.2, 0.5)
// becomes (0.2, 2, 0.5) about z, then (0.2, 0.5, 2) about x.
TEST(TurnedExtents, AQuarterTurnSwapsTheTwoAxesAcrossIt) {
    const glm::vec3 plank(2, 0.2f, 0.5f);
    const auto turn = [](float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); };
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const struct {
        const char* name;
        glm::quat rotation;
        glm::vec3 expected;
    } cases[] = {{"upright", glm::quat(1, 0, 0, 0), {2, 0.2f, 0.5f}},
                 {"about z", turn(90, z), {0.2f, 2, 0.5f}},
                 {"about x", turn(-90, x), {2, 0.5f, 0.2f}},
                 {"about y", turn(90, y), {0.5f, 0.2f, 2}},
                 {"half a turn", turn(180, y), {2, 0.2f, 0.5f}},
                 {"about z, then x", turn(90, x) * turn(90, z), {0.2f, 0.5f, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 got = game::turned_extents(plank, c.rotation);
        // A quarter turn built from radians is not exact in floats, so a small tolerance is used
        // instead of equality.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], c.expected[a], 1e-5) << "axis " << a;
    }
}

class PlacementHitFromRay : public test::GameSceneFixture {
protected:
    // Positions are in world space even under a parent: the mark below is set to y = 11.5 beneath
    // a block at 10.5 and is expected back at 11.5. The size is the full edge length, not half of
    // it.
    eng::Object* box(const char* name, const char* tag, glm::vec3 at, glm::vec3 size, eng::Transform* parent = nullptr) {
        eng::Object* o = scene().create_object(name, parent);
        o->set_tag(tag);
        o->transform().set_position(at);
        o->add_component<eng::BoxCollider>()->set_size(size);
        return o;
    }
    // EXPECT is used because the ASSERT macros need a function that returns void. A miss therefore
    // fails the test but still goes on to convert the hit.
    PlacementHit cast_down(glm::vec3 from) {
        eng::RaycastHit hit;
        EXPECT_TRUE(eng::Physics::Raycast(from, {0, -1, 0}, 100, hit));
        return game::placement_hit(hit);
    }
};

// The tag picks the kind: Finish is ground, Build is an attach face, and the cwall crate is Other.
// The nesting matters too, since the marker is the face's first child and the block centre comes
// from the object two levels above the face.
TEST_F(PlacementHitFromRay, TagsDecideTheKindAndAFaceGivesItsFirstChild) {
    box("Ground", "Finish", {0, -0.5f, 0}, {100, 1, 100});
    eng::Object* block = box("Block", "wall", {0, 10.5f, 0}, {1, 1, 1});
    eng::Object* faces = scene().create_object("Faces", &block->transform());
    eng::Object* top = box("Top", "Build", {0, 11.05f, 0}, {0.9f, 0.1f, 0.9f}, &faces->transform());
    eng::Object* mark = scene().create_object("Mark", &top->transform());
    mark->transform().set_position({0, 11.5f, 0});
    box("Bare face", "Build", {5, 11.05f, 0}, {0.9f, 0.1f, 0.9f});
    box("Crate", "cwall", {-5, 10.5f, 0}, {1, 1, 1});
    // The colliders are all created and placed before this step, and the rays are cast after it.
    run_physics_steps(1);

    const PlacementHit on_face = cast_down({0, 30, 0});
    EXPECT_EQ(on_face.kind, Kind::AttachFace);
    ASSERT_TRUE(on_face.marker);
    EXPECT_EQ(*on_face.marker, glm::vec3(0, 11.5f, 0));
    ASSERT_TRUE(on_face.block_centre) << "the block the face belongs to";
    EXPECT_EQ(*on_face.block_centre, glm::vec3(0, 10.5f, 0));
    EXPECT_NEAR(on_face.face_normal.y, 1, 1e-5);
    EXPECT_NEAR(on_face.block_half, 0.5f, 1e-5);
    // The face is 0.1 thick and centred at 11.05, so its top is at 11.1. That is above the block's
    // own top at 11, so a ray from above meets the face first.
    EXPECT_NEAR(on_face.point.y, 11.1f, 1e-4);

    // This face has no children, so the hit is still an attach face but carries no marker, which
    // is the case the smart mode refuses.
    const PlacementHit bare = cast_down({5, 30, 0});
    EXPECT_EQ(bare.kind, Kind::AttachFace);
    EXPECT_FALSE(bare.marker);

    EXPECT_EQ(cast_down({-5, 30, 0}).kind, Kind::Other);
    // At x = 20 the ray passes clear of the blocks and reaches the ground box, which spans -50 to
    // 50.
    const PlacementHit on_ground = cast_down({20, 30, 0});
    EXPECT_EQ(on_ground.kind, Kind::Ground);
    EXPECT_NEAR(on_ground.normal.y, 1, 1e-5);
}

}  // namespace
