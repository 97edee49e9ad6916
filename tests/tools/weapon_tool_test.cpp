// The weapon model generator: two runs write the same pack, and its closed round parts (the
// grenade's shell, the ball, the charge's lens) face outward everywhere.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/data/mesh.h"
#include "tests/tools/tool_output.h"

namespace fs = std::filesystem;

namespace {

// Gives the whole pack as one string, so that two runs can be compared byte for byte.
std::string read(const fs::path& p) { return tools_test::read_bytes(p); }

// Each test runs the generator itself; the fixture just provides an empty place for it. The
// process id in the folder name keeps test processes that run at the same time apart.
class WeaponTool : public testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("rubble_weapon_tool_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so a stale pack can't
        // pass for this run's output.
        fs::remove_all(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    int run_tool(const fs::path& out) { return tools_test::run_generator(RUBBLE_WEAPONS_EXE, out); }
    fs::path scratch_;
};

TEST_F(WeaponTool, TwoRunsWriteTheSamePack) {
    ASSERT_EQ(run_tool(scratch_ / "a"), 0);
    ASSERT_EQ(run_tool(scratch_ / "b"), 0);
    const std::string a = read(scratch_ / "a" / "weapons.meshpack");
    // read_bytes gives "" for a file it cannot read, so without this floor two missing packs would
    // compare equal.
    ASSERT_GT(a.size(), 1000u);
    // A plain comparison keeps a failure from printing two binary packs.
    EXPECT_TRUE(a == read(scratch_ / "b" / "weapons.meshpack"));
}

TEST_F(WeaponTool, RoundPartsFaceOutwardAndEveryModelHasItsSlots) {
    ASSERT_EQ(run_tool(scratch_), 0);
    const std::vector<eng::Mesh> meshes = eng::read_mesh_pack((scratch_ / "weapons.meshpack").string());
    struct Expect {
        const char* name;
        size_t slots;
        bool round;   // slot 0 is a closed shape around the origin
        eng::vec3 centre;
    };
    // Compared by index, so the rows must stand in the order in which the pack stores its meshes.
    const Expect expected[] = {{"rocket_launcher", 3, false, {}}, {"grenade_launcher", 3, false, {}},
                               {"grenade", 2, true, {0, 0, 0}},    {"charge_pack", 3, false, {}},
                               {"charge_light", 1, true, {0.018f, 0.012f, 0.024f}}, {"ball", 2, true, {0, 0, 0}}};
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(meshes.size(), std::size(expected));
    for (size_t i = 0; i < meshes.size(); ++i) {
        const eng::Mesh& m = meshes[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(m.name, e.name);
        ASSERT_EQ(m.submeshes.size(), e.slots);
        for (const eng::SubMesh& s : m.submeshes) EXPECT_GT(s.index_count, 0u);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        if (!e.round) continue;
        const eng::SubMesh& shell = m.submeshes[0];
        int inward = 0;
        for (uint32_t k = shell.first_index; k + 2 < shell.first_index + shell.index_count; k += 3) {
            const eng::vec3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]], c = m.positions[m.indices[k + 2]];
            const eng::vec3 n = glm::cross(b - a, c - a);
            EXPECT_GT(glm::length(n), 0) << "a triangle without area at " << k;
            // The cross product points to the side from which the corners run counter-clockwise;
            // it has to agree with the direction from the centre to the triangle's middle. Zero
            // counts as inward.
            if (glm::dot(n, (a + b + c) / 3.f - e.centre) <= 0) ++inward;
            // The stored normal is tested apart from the winding, at the triangle's first corner.
            if (glm::dot(m.normals[m.indices[k]], a - e.centre) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

}  // namespace
