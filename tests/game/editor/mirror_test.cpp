// The editor's mirror about x = 0: a mirrored block is the mirror image of the original, corner
// for corner, whatever its rotation.
#include "game/editor/mirror.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "tests/game/editor/block_record_print.h"
#include "tests/support/case_name.h"

namespace {

using game::BlockRecord;
using game::mirror_block;
using game::on_mirror_plane;

// Corners of a box and of a roof wedge (the box cut along its x-running diagonal), in block
// coordinates: the shapes the editor places.
std::vector<glm::vec3> box_corners(const glm::vec3& half) {
    std::vector<glm::vec3> out;
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f})
            for (float z : {-1.f, 1.f}) out.push_back(half * glm::vec3(x, y, z));
    return out;
}
std::vector<glm::vec3> wedge_corners() {
    std::vector<glm::vec3> out;
    for (float x : {-0.5f, 0.5f})
        for (const glm::vec2 yz : {glm::vec2(0.5f, -0.5f), glm::vec2(-0.5f, -0.5f), glm::vec2(-0.5f, 0.5f)})
            out.push_back({x, yz.x, yz.y});
    return out;
}

std::vector<glm::vec3> world_corners(const BlockRecord& b, const std::vector<glm::vec3>& local) {
    std::vector<glm::vec3> out;
    for (const glm::vec3& c : local) out.push_back(b.position + glm::normalize(b.rotation) * c);
    return out;
}

struct Turn {
    const char* name;
    glm::quat rotation;
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

class MirrorBlock : public ::testing::TestWithParam<Turn> {};

TEST_P(MirrorBlock, EveryCornerIsTheMirrorOfACornerOfTheOriginal) {
    const BlockRecord b{3, 2, {2.5f, 11, -4}, GetParam().rotation};
    const BlockRecord m = mirror_block(b);
    EXPECT_EQ(m.type, b.type);
    EXPECT_EQ(m.mat, b.mat);
    EXPECT_EQ(m.position, glm::vec3(-2.5f, 11, -4));
    for (const auto& shape : {box_corners({1, 0.25f, 0.1f}), box_corners({0.25f, 1, 0.25f}), wedge_corners()}) {
        const auto original = world_corners(b, shape);
        for (const glm::vec3& c : world_corners(m, shape)) {
            const glm::vec3 reflected(-c.x, c.y, c.z);
            float nearest = 1e9f;
            for (const glm::vec3& o : original) nearest = std::min(nearest, glm::length(o - reflected));
            EXPECT_LT(nearest, 1e-4f) << "corner " << c.x << " " << c.y << " " << c.z;
        }
    }
    // Mirrored twice, the block is back as it was.
    EXPECT_EQ(mirror_block(m), b);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MirrorBlock,
    ::testing::Values(Turn{"upright", glm::quat(1, 0, 0, 0)},
                      Turn{"a quarter about y", glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0))},
                      Turn{"30 degrees about y", glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0))},
                      Turn{"a quarter about x", glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0))},
                      Turn{"40 degrees about z", glm::angleAxis(glm::radians(40.f), glm::vec3(0, 0, 1))},
                      Turn{"a slanted axis", glm::angleAxis(1.1f, glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f)))},
                      Turn{"as read from a record, not of unit length", glm::quat(0.71f, 0, 0.71f, 0)}),
    [](const ::testing::TestParamInfo<Turn>& tp) { return test::case_name(tp.param.name); });

// A plain negation of the rotation's x (or of the whole quaternion) would not do: a wedge
// turned 30 degrees about y must turn -30 degrees in the mirror.
TEST(MirrorBlock, ATurnAboutTheUprightTurnsTheOtherWay) {
    const BlockRecord b{6, 0, {1, 10, 0}, glm::angleAxis(glm::radians(30.f), glm::vec3(0, 1, 0))};
    const glm::quat expected = glm::angleAxis(glm::radians(-30.f), glm::vec3(0, 1, 0));
    const glm::quat got = mirror_block(b).rotation;
    EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.f, 1e-6f);
}

TEST(MirrorPlane, BlocksWithinFiveCentimetresOfItAreTheirOwnTwin) {
    for (const auto& [x, on] : std::vector<std::pair<float, bool>>{
             {0.f, true}, {-0.f, true}, {0.049f, true}, {-0.049f, true}, {0.05f, false}, {-0.05f, false}, {0.1f, false},
             {-3.f, false}}) {
        EXPECT_EQ(on_mirror_plane(BlockRecord{0, 0, {x, 10, 5}, {1, 0, 0, 0}}), on) << x;
    }
}

}  // namespace
