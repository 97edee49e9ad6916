// Reading heightmap files, and the scene load stopping on a bad one.
#include "engine/terrain/heightmap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"
#include "engine/terrain/terrain.h"
#include "tests/engine/terrain/heightmap_files.h"
#include "tests/support/scene_fixture.h"

namespace {

// 5 x 5 samples whose value tells their place: x + 10 z thousandths of full scale.
std::vector<uint16_t> numbered(int w, int h) {
    std::vector<uint16_t> s;
    // The 5 x 5 grid tops out at 44000. In the 5 x 9 grid the cast wraps from z = 7 on (70000
    // becomes 4464), which does no harm because that grid is used just for its shape.
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) s.push_back(static_cast<uint16_t>((x + 10 * z) * 1000));
    return s;
}

// Points the asset folders at the test's temp folder, so that a plain name such as h.png resolves
// to a file the test has just written.
class HeightmapFiles : public test::SceneFixture {
protected:
    // The old folders are read in the initializer list, before the body replaces them.
    HeightmapFiles() : old_assets_(eng::asset_dir()), old_gen_(eng::generated_dir()) {
        eng::set_asset_dirs(tmp.path(), tmp.path() / "gen");
    }
    // The folders are set through free functions and outlive the fixture, so they are put back for
    // the tests that follow.
    ~HeightmapFiles() override { eng::set_asset_dirs(old_assets_, old_gen_); }

    // Returns the message of the LoadError, or an empty string if the file loaded. Another kind of
    // exception is not caught here and fails the test.
    std::string load_error(const std::string& asset_path, int samples) {
        try {
            eng::load_heightmap(asset_path, samples);
        } catch (const eng::LoadError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path old_assets_, old_gen_;
};

TEST_F(HeightmapFiles, PngAndRawGiveTheSameGridRowsAlongZ) {
    test::write_png16(tmp / "h.png", 5, 5, numbered(5, 5));
    test::write_r16(tmp / "h.r16", numbered(5, 5));
    for (const char* name : {"h.png", "h.r16"}) {
        SCOPED_TRACE(name);
        auto map = eng::load_heightmap(name, 5);
        ASSERT_EQ(map->samples, 5);
        // (3 + 10 * 1) * 1000 = 13000. With x and z swapped this place would hold 31000.
        EXPECT_EQ(map->path, name);
        // Sample (x = 3, z = 1) is the 4th value of the file's second row.
        EXPECT_FLOAT_EQ(map->heights[1 * 5 + 3], 13000.f / 65535.f);
        // First column of the last row: (0 + 10 * 4) * 1000 = 40000.
        EXPECT_FLOAT_EQ(map->heights[4 * 5 + 0], 40000.f / 65535.f);
    }
    // Without a given size the raw file's length tells it.
    EXPECT_EQ(eng::load_heightmap("h.r16", 0)->samples, 5);
}

TEST_F(HeightmapFiles, BadFilesAreLoadErrorsNamingTheFile) {
    // Each file is wrong in one way: 5 x 9 is not square, 6 x 6 is square but 6 is not 2^k + 1,
    // and the 45 raw values of odd.r16 form no square. The two 5 x 5 files are good and fail only
    // when another size is asked for.
    test::write_png16(tmp / "wide.png", 5, 9, numbered(5, 9));
    test::write_png16(tmp / "six.png", 6, 6, numbered(6, 6));
    test::write_png16(tmp / "five.png", 5, 5, numbered(5, 5));
    test::write_r16(tmp / "odd.r16", numbered(5, 9));
    test::write_r16(tmp / "five.r16", numbered(5, 5));
    std::ofstream(tmp / "junk.png") << "not a picture";
    struct Case {
        const char* file;
        int samples;
        const char* why;
    };
    const Case cases[] = {
        {"missing.png", 0, "not found"},    {"missing.r16", 513, "not found"},
        {"wide.png", 0, "not square"},      {"odd.r16", 0, "not square"},
        {"six.png", 0, "wrong size"},       {"five.png", 9, "wrong size"},
        {"five.r16", 9, "wrong size"},      {"junk.png", 0, "not a readable PNG"},
        {"five.png", 6, "not 2^k + 1"},
    };
    // The last row asks for 6 samples, which is itself no valid size, so the message is about the
    // number asked for and not about a mismatch with the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string message = load_error(c.file, c.samples);
        // The name is looked for with its quotes, so the message must quote the path exactly as it
        // was given.
        EXPECT_NE(message.find(std::string("\"") + c.file + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
}

TEST_F(HeightmapFiles, SceneLoadStopsOnABadHeightmap) {
    // The object form of heightmap carries a sample count next to the path; the next test uses the
    // plain string form.
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "components": [{"type": "Terrain", "heightmap": {"path": "gone.r16", "samples": 513}}]}]})");
    try {
        eng::build_scene(doc, "scenes/level.json", engine().templates());
        FAIL() << "the scene loaded";
    } catch (const eng::LoadError& e) {
        const std::string m = e.what();
        // The message must name the scene as well as the heightmap, so that the reader knows which
        // file holds the bad reference.
        EXPECT_NE(m.find("scenes/level.json"), std::string::npos) << m;
        EXPECT_NE(m.find("\"gone.r16\""), std::string::npos) << m;
    }
}

TEST_F(HeightmapFiles, SceneTerrainTakesTheFileHeights) {
    test::write_png16(tmp / "ground.png", 5, 5, numbered(5, 5));
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "components": [{"type": "Terrain", "heightmap": "ground.png", "size": [40, 100, 40]}]}]})");
    auto s = eng::build_scene(doc, "scenes/level.json", engine().templates());
    const auto* t = s->find_path("/Ground")->get_component<eng::Terrain>();
    ASSERT_NE(t, nullptr);
    // The scene gives no sample count, so the 5 comes from the picture.
    EXPECT_EQ(t->resolution(), 5);
    // Sample (2, 3) holds (2 + 30) * 1000 = 32000, and the size's y of 100 scales it to about
    // 48.83 units.
    EXPECT_NEAR(t->GetHeight(2, 3), 32000.f / 65535.f * 100.f, 1e-4);
}

}  // namespace
