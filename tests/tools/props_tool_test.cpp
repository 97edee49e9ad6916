// The prop generator run as the build runs it: the same pack on every run, and meshes that the
// levels can drop on the ground (standing on their origin, faces turned outward, the slots the
// level templates give materials for, small enough for hundreds of copies).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/data/mesh.h"
#include "tests/tools/tool_output.h"

namespace fs = std::filesystem;

namespace {

int run_tool(const fs::path& out) { return tools_test::run_generator(RUBBLE_PROPS_EXE, out); }

std::string read(const fs::path& file) { return tools_test::read_bytes(file); }

class PropsTool : public testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("rubble_props_tool_" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        ASSERT_EQ(run_tool(scratch_ / "a"), 0);
        for (eng::Mesh& m : eng::read_mesh_pack((scratch_ / "a" / "props.meshpack").string())) meshes_[m.name] = std::move(m);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
    std::map<std::string, eng::Mesh> meshes_;
};

TEST_F(PropsTool, TwoRunsWriteTheSamePack) {
    ASSERT_EQ(run_tool(scratch_ / "b"), 0);
    EXPECT_EQ(read(scratch_ / "a" / "props.meshpack"), read(scratch_ / "b" / "props.meshpack"));
}

TEST_F(PropsTool, PropsStandOnTheirOriginWithTheirSlots) {
    // Mesh, material slots the templates give it, largest triangle count (a tree crown stays
    // under a thousand; small ones fit the renderer's mesh pool of 256).
    const struct {
        const char* name;
        size_t slots;
        size_t max_triangles;
    } cases[] = {{"tree_broadleaf", 2, 1000}, {"tree_pine", 2, 256}, {"tree_dead", 1, 1000}, {"bush", 1, 256},
                 {"shrub_dry", 2, 256},       {"rock_0", 1, 256},    {"rock_1", 1, 256},     {"rock_2", 1, 256},
                 {"fence", 1, 256},           {"ruin", 1, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(meshes_.count(c.name));
        const eng::Mesh& m = meshes_.at(c.name);
        EXPECT_EQ(m.submeshes.size(), c.slots);
        EXPECT_LE(m.indices.size() / 3, c.max_triangles);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.uvs.size(), m.positions.size());
        // Standing on y = 0: roots may go a little below it (they are sunk into slopes), no more.
        EXPECT_GT(m.bounds_min.y, -0.6f);
        EXPECT_LT(m.bounds_min.y, 0.3f);
        EXPECT_GT(m.bounds_max.y, 0.4f);
    }
}

TEST_F(PropsTool, FacesTurnOutward) {
    // Rocks and bushes are closed lumps round their middle; the far hills are a height field.
    for (const char* name : {"rock_0", "rock_1", "rock_2", "bush"}) {
        SCOPED_TRACE(name);
        const eng::Mesh& m = meshes_.at(name);
        const eng::vec3 mid = (m.bounds_min + m.bounds_max) * 0.5f;
        size_t outward = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const eng::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - mid) > 0) ++outward;
        }
        // Lumps of a bush overlap, so a few faces of one face toward another's middle.
        EXPECT_GT(outward, m.indices.size() / 3 * 9 / 10);
    }
    for (const char* name : {"hills_green", "hills_dry"}) {
        SCOPED_TRACE(name);
        const eng::Mesh& m = meshes_.at(name);
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const eng::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            ASSERT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
        }
        // Under the terrain's edge (250 m out) at first, well above it far off.
        EXPECT_LT(m.bounds_min.y, 0);
        EXPECT_GT(m.bounds_max.y, 60);
        EXPECT_GT(m.bounds_max.x, 1200);
    }
}

}  // namespace
