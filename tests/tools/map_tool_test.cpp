// The map generator: its geometric check finds floating, overlapping and far-off blocks; its
// output is the same on every run; and every map it writes passes that check when read back.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/maps/block.h"
#include "tools/maps/support_check.h"
#include "tests/tools/tool_output.h"

namespace fs = std::filesystem;

namespace {

// A block by its lowest corner in metres.
Block at(Kind kind, double x, double y, double z, Turn turn = Turn::None) {
    // Blocks are held in whole ticks. Rounding rather than truncating keeps a product just under a
    // whole number from losing a tick.
    auto t = [](double m) { return int(std::lround(m * kTicksPerMetre)); };
    return {kind, turn, t(x), t(y), t(z)};
}

struct CheckCase {
    const char* name;
    std::vector<Block> blocks;
    const char* fault;  // part of the first message, or null for a sound map
};

// gtest finds this by argument type and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The names become test names, so they must be unique and use letters, digits and underscores.
// Touching faces are support, not overlap: a cube at x = 0.5, y = 1 rests on half of the cube
// below, while one at x = 1 meets it along an edge and rests on nothing.
const CheckCase kCheckCases[] = {
    {"cube_on_the_ground", {at(Kind::StoneCube, 0, 0, 0)}, nullptr},
    {"cube_on_a_cube", {at(Kind::StoneCube, 0, 0, 0), at(Kind::StoneCube, 0.5, 1, 0)}, nullptr},
    {"plank_on_a_beam", {at(Kind::WoodBeam, 0, 0, 0), at(Kind::WoodPlank, 1.5, 0.5, 0)}, nullptr},
    {"stone_on_a_pane", {at(Kind::GlassPane, 0, 0, 0.45), at(Kind::StoneCube, 0, 1, 0)}, nullptr},
    {"half_on_its_side_on_a_cube",
     {at(Kind::StoneCube, 0, 0, 0), at(Kind::StoneCube, 1, 0, 0), at(Kind::StoneHalf, 0.5, 1, 0, Turn::AboutZ),
      at(Kind::StoneCube, 1, 1, 0)},
     nullptr},
    {"cube_in_the_air", {at(Kind::StoneCube, 0, 0.05, 0)}, "rests on nothing"},
    {"cube_on_an_edge_only", {at(Kind::StoneCube, 0, 0, 0), at(Kind::StoneCube, 1, 1, 0)}, "rests on nothing"},
    {"cube_beside_a_cube_only", {at(Kind::StoneCube, 0, 0, 0), at(Kind::StoneCube, 1, 0.5, 0)}, "rests on nothing"},
    {"turned_beam_misses_the_cube_below",
     {at(Kind::StoneCube, 0, 0, 0), at(Kind::WoodBeam, 1, 1, 0, Turn::AboutY)}, "rests on nothing"},
    {"cubes_sharing_volume", {at(Kind::StoneCube, 0, 0, 0), at(Kind::StoneCube, 0.5, 0, 0.5)}, "overlaps"},
    {"block_below_the_ground", {at(Kind::StoneCube, 0, -0.5, 0)}, "below the ground"},
    {"block_past_the_flat_area", {at(Kind::StoneCube, 41, 0, 41)}, "outside the flat area"},
};

class MapCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(MapCheck, FindsTheFault) {
    const CheckCase& c = GetParam();
    const std::vector<std::string> problems = check_map(c.blocks);
    // Reading front() of an empty list is not a risk in this branch: gtest evaluates the streamed
    // text just when the expectation fails, and then the list has an entry.
    if (!c.fault) {
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        ASSERT_FALSE(problems.empty());
        // The first message alone is compared, so a case with several problems must have the
        // expected one reported first.
        EXPECT_NE(problems.front().find(c.fault), std::string::npos) << problems.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MapCheck, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<CheckCase>& c) { return std::string(c.param.name); });

int run_tool(const fs::path& out) { return tools_test::run_generator(RUBBLE_MAPS_EXE, out); }

std::string read(const fs::path& file) { return tools_test::read_bytes(file); }

// Keys are bare file names, so the tool's output has to be one flat folder; a subfolder would be
// passed to read() as if it were a file.
std::map<std::string, std::string> files_in(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = read(e.path());
    return out;
}

class MapTool : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the path, which is why it is cleared both before and after each.
        scratch_ = fs::temp_directory_path() / ("rubble_map_tool_" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

TEST_F(MapTool, TwoRunsWriteTheSameFiles) {
    ASSERT_EQ(run_tool(scratch_ / "a"), 0);
    ASSERT_EQ(run_tool(scratch_ / "b"), 0);
    const auto a = files_in(scratch_ / "a"), b = files_in(scratch_ / "b");
    // Keeps two empty or nearly empty folders from counting as equal output.
    ASSERT_GT(a.size(), 20u);
    // Equal sizes, together with every name of a being found in b, mean that both runs wrote the
    // same set of names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, text] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        // Comparing inside EXPECT_TRUE keeps whole file contents out of the failure message.
        EXPECT_TRUE(text == b.at(name)) << name << " differs between runs";
    }
}

// The maps as written, read back into blocks: the check passes on the files, not only on the
// plans, and the index's counts are the files' counts.
TEST_F(MapTool, EveryWrittenMapRestsOnItsBlocks) {
    ASSERT_EQ(run_tool(scratch_), 0);
    const auto index = nlohmann::json::parse(read(scratch_ / "packs.json"));
    int maps = 0;
    for (const auto& pack : index.at("packs"))
        for (const auto& entry : pack.at("maps")) {
            const std::string path = entry.at("template");
            // The index gives a path with folders, but the tool writes straight into its output
            // folder, so just the file name is used.
            const auto map = nlohmann::json::parse(read(scratch_ / fs::path(path).filename()));
            std::vector<Block> blocks;
            // The map's first object is the parent, and its children are the blocks.
            for (const auto& child : map.at("objects").at(0).at("children")) {
                Kind kind{};
                ASSERT_TRUE(kind_of_template(child.at("template"), kind)) << child.at("template");
                const auto& t = child.at("transform");
                Turn turn = Turn::None;
                // A block without a rotation entry is unturned. Otherwise 90 at index 1 means a
                // turn about Y, 90 at index 2 about Z, and anything else is taken as about X.
                if (t.contains("rotation")) {
                    const auto& r = t.at("rotation");
                    turn = r[1] == 90 ? Turn::AboutY : r[2] == 90 ? Turn::AboutZ : Turn::AboutX;
                }
                // Made at zero first, because the size to subtract depends on the kind and the
                // turn.
                Block b{kind, turn, 0, 0, 0};
                const Extent e = extent(b);
                const auto& p = t.at("position");
                // Files hold a block's centre, while Block holds its lowest corner, so half the
                // turned size comes off. A cube one metre wide centred at 0.5 comes back to 0.
                b.x = int(std::lround(p[0].get<double>() * kTicksPerMetre)) - e.x / 2;
                b.y = int(std::lround(p[1].get<double>() * kTicksPerMetre)) - e.y / 2;
                b.z = int(std::lround(p[2].get<double>() * kTicksPerMetre)) - e.z / 2;
                blocks.push_back(b);
            }
            // The index states its own block count, which must match what the file really
            // contains.
            EXPECT_EQ(static_cast<int>(blocks.size()), entry.at("blocks").get<int>()) << path;
            const auto problems = check_map(blocks);
            EXPECT_TRUE(problems.empty()) << path << ": " << problems.front();
            ++maps;
        }
    // Without a minimum, an index with no maps would pass, since the loops would check nothing.
    EXPECT_GE(maps, 20);
}

}  // namespace
