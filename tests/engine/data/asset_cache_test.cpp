// The asset cache: one per engine, so a second engine in the process loads its files anew.
#include "engine/data/asset_cache.h"

#include <gtest/gtest.h>

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/mesh.h"
#include "tests/support/temp_dir.h"

namespace {

// A pack holding one mesh, "piece", of `corners` positions.
void write_piece_pack(const std::filesystem::path& file, size_t corners) {
    // The corners all lie on one point, because the tests look at nothing but how many there are.
    eng::Mesh m;
    m.name = "piece";
    m.positions.assign(corners, eng::vec3(0));
    m.normals.assign(corners, eng::vec3(0, 1, 0));
    eng::write_mesh_pack(file.string(), {m});
}

// An entry is found by its name and its type together. Asking for the name under another type
// gives null, as an unknown name does, and not the int read as a float.
TEST(AssetCache, EntriesOfOneTypeDoNotMeetThoseOfAnother) {
    eng::AssetCache cache;
    cache.put("k", std::make_shared<int>(3));
    EXPECT_EQ(*cache.find<int>("k"), 3);
    EXPECT_EQ(cache.find<float>("k"), nullptr);
    EXPECT_EQ(cache.find<int>("other"), nullptr);
}

TEST(AssetCache, ASecondEngineDoesNotSeeTheFirstOnesAssets) {
    test::TempDir tmp;
    // The folders are settings of the whole process, so the old ones are kept here and put back at
    // the end for the tests that follow.
    const std::filesystem::path old_assets = eng::asset_dir(), old_gen = eng::generated_dir();
    eng::set_asset_dirs(tmp.path(), tmp / "gen");
    write_piece_pack(tmp / "p.meshpack", 3);
    {
        // load_mesh takes no engine, yet while this one lives the loads go through its cache.
        const auto first = eng::make_engine();
        const eng::MeshRef piece = eng::load_mesh("p.meshpack#piece");
        EXPECT_EQ(eng::load_mesh("p.meshpack#piece"), piece) << "one engine reads a pack once";
        // The file now holds 6 corners, so getting 3 back proves that the mesh came from the
        // cache.
        write_piece_pack(tmp / "p.meshpack", 6);
        EXPECT_EQ(eng::load_mesh("p.meshpack#piece")->positions.size(), 3u);
        first->assets().put("left over", std::make_shared<int>(1));
    }
    {
        // The first engine ended with its block and took its entries along. The same name now
        // gives the 6 corners on disk.
        const auto second = eng::make_engine();
        EXPECT_EQ(eng::load_mesh("p.meshpack#piece")->positions.size(), 6u);
        EXPECT_EQ(second->assets().find<int>("left over"), nullptr);
    }
    // Without an engine every load reads the file.
    EXPECT_NE(eng::load_mesh("p.meshpack#piece"), eng::load_mesh("p.meshpack#piece"));
    eng::set_asset_dirs(old_assets, old_gen);
}

}  // namespace
