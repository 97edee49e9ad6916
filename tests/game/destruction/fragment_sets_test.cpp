// The generated fragment sets: every shape of the sets file at six detail levels, pieces that
// fill the block but for the gap between them, with outward faces, broken faces in their own submesh, and templates
// whose pieces carry a convex collider, a renderer and the "Debries" tag.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/data/assets.h"
#include "engine/data/mesh.h"
#include "engine/data/template_library.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

struct Shape {
    std::string name;
    eng::vec3 size;
    std::string broken;
    bool wedge = false;  // the box cut along its diagonal: full height at -z, nothing at +z

    double volume() const { return double(size.x) * size.y * size.z * (wedge ? 0.5 : 1); }
    // How far `p` (block coordinates) lies outside the shape, in metres; <= 0 inside.
    double outside(const eng::vec3& p) const {
        double d = -1e9;
        for (int k = 0; k < 3; ++k) d = std::max(d, double(std::abs(p[k])) - size[k] / 2);
        if (wedge) {
            // The slope through the top edge at -z and the bottom edge at +z.
            const glm::dvec3 n = glm::normalize(glm::dvec3(0, 2 / size.y, 2 / size.z));
            d = std::max(d, glm::dot(n, glm::dvec3(p)));
        }
        return d;
    }
};

struct Sets {
    std::vector<int> pieces;
    int variants = 0;
    double gap = 0;
    std::vector<Shape> shapes;
};

Sets read_sets() {
    const auto j = nlohmann::json::parse(eng::read_text_file(eng::asset_file("fragments/sets.json")));
    Sets s;
    s.pieces = j["pieces"].get<std::vector<int>>();
    s.variants = j["variants"];
    s.gap = j["gap"];
    for (const auto& e : j["shapes"])
        s.shapes.push_back({e["name"], eng::vec3(e["size"][0], e["size"][1], e["size"][2]), e["broken"],
                            e.value("shape", "box") == "wedge"});
    return s;
}

// Area of the triangles of one submesh.
double area_of(const eng::Mesh& m, const eng::SubMesh& sub) {
    double a = 0;
    for (uint32_t i = sub.first_index; i + 2 < sub.first_index + sub.index_count; i += 3) {
        const glm::dvec3 p(m.positions[m.indices[i]]), q(m.positions[m.indices[i + 1]]), r(m.positions[m.indices[i + 2]]);
        a += glm::length(glm::cross(q - p, r - p)) / 2;
    }
    return a;
}

// Signed volume of a closed mesh (positive when its faces point outward).
double volume_of(const eng::Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
        v += glm::dot(a, glm::cross(b, c)) / 6;
    }
    return v;
}

// Every edge of a closed surface is walked once in each direction (corners are not shared
// between faces, so edges are matched by position).
bool closed(const eng::Mesh& m) {
    std::map<std::string, int> edges;
    auto key = [](const eng::vec3& p) {
        std::ostringstream s;
        s << std::lround(p.x * 1e4) << ',' << std::lround(p.y * 1e4) << ',' << std::lround(p.z * 1e4);
        return s.str();
    };
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const std::string a = key(m.positions[m.indices[i + static_cast<size_t>(k)]]);
            const std::string b = key(m.positions[m.indices[i + static_cast<size_t>((k + 1) % 3)]]);
            edges[a + ">" + b] += 1;
            edges[b + ">" + a] -= 1;
        }
    for (const auto& [e, n] : edges)
        if (n != 0) return false;
    return true;
}

class FragmentSets : public test::GameSceneFixture {};

TEST_F(FragmentSets, PiecesFillEachBlockAndFaceOutward) {
    const Sets sets = read_sets();
    ASSERT_EQ(sets.pieces.size(), 6u);
    for (const Shape& shape : sets.shapes) {
        const auto meshes = eng::read_mesh_pack(eng::asset_file("gen/fragments/" + shape.name + ".meshpack").string());
        std::map<std::string, const eng::Mesh*> by_name;
        for (const auto& m : meshes) by_name[m.name] = &m;
        ASSERT_TRUE(by_name.count("whole")) << shape.name;
        EXPECT_NEAR(volume_of(*by_name["whole"]), shape.volume(), 1e-4) << shape.name;
        for (const eng::vec3& p : by_name["whole"]->positions) EXPECT_LE(shape.outside(p), 1e-5) << shape.name;
        for (int d = 0; d < 6; ++d)
            for (int v = 0; v < sets.variants; ++v) {
                const std::string set = shape.name + "_d" + std::to_string(d) + "_v" + std::to_string(v);
                eng::Object* root = engine().templates().get("gen/fragments/" + set + ".json");
                const int n = root->transform().child_count();
                EXPECT_GE(n, sets.pieces[static_cast<size_t>(d)] * 3 / 4) << set;
                EXPECT_LE(n, sets.pieces[static_cast<size_t>(d)]) << set;
                double total = 0, broken_area = 0;
                for (eng::Transform* piece : root->transform().children()) {
                    eng::Object* o = piece->object();
                    EXPECT_EQ(o->tag(), "Debries");
                    auto* collider = o->get_component<eng::MeshCollider>();
                    auto* renderer = o->get_component<eng::MeshRenderer>();
                    ASSERT_TRUE(collider && renderer) << set << " " << o->name();
                    EXPECT_TRUE(collider->convex());
                    ASSERT_EQ(collider->shared_mesh(), renderer->mesh);
                    ASSERT_EQ(renderer->materials.size(), 2u);
                    EXPECT_EQ(renderer->materials[1]->path, shape.broken);
                    const eng::Mesh& m = *renderer->mesh;
                    const double vol = volume_of(m);
                    EXPECT_GT(vol, 0) << set << " " << o->name();
                    EXPECT_TRUE(closed(m)) << set << " " << o->name();
                    ASSERT_EQ(m.submeshes.size(), 2u);
                    EXPECT_GT(m.submeshes[1].index_count, 0u) << "every piece has a broken face";
                    EXPECT_EQ(m.uvs.size(), m.positions.size());
                    total += vol;
                    broken_area += area_of(m, m.submeshes[1]);
                    // The piece stays inside the block, a wedge's slope included.
                    const eng::vec3 at = piece->local_position();
                    for (const eng::vec3& p : m.positions) EXPECT_LE(shape.outside(p + at), 1e-4) << set << " " << o->name();
                }
                // Each broken face sits half the gap inside the cut that made it.
                const double block = shape.volume();
                EXPECT_NEAR(total, block - broken_area * sets.gap / 2, 2e-4 + block * 1e-3) << set;
            }
    }
}

// The roof wedge: full height along its -z face, nothing at +z, the slope a surface face of
// the block's own material (not broken stone), facing up and toward +z.
TEST_F(FragmentSets, TheRoofWedgeSlopesDownTowardPlusZ) {
    const auto meshes = eng::read_mesh_pack(eng::asset_file("gen/fragments/wedge.meshpack").string());
    const eng::Mesh* whole = nullptr;
    for (const auto& m : meshes)
        if (m.name == "whole") whole = &m;
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->submeshes.size(), 2u);
    EXPECT_EQ(whole->submeshes[1].index_count, 0u) << "the whole block has no broken face";
    EXPECT_NEAR(volume_of(*whole), 0.5, 1e-5);
    float top_at_back = -1e9f, top_at_front = -1e9f;
    bool slope = false;
    for (size_t i = 0; i < whole->positions.size(); ++i) {
        const eng::vec3& p = whole->positions[i];
        if (p.z < -0.49f) top_at_back = std::max(top_at_back, p.y);
        if (p.z > 0.49f) top_at_front = std::max(top_at_front, p.y);
        slope |= glm::length(whole->normals[i] - glm::normalize(eng::vec3(0, 1, 1))) < 1e-4f;
    }
    EXPECT_FLOAT_EQ(top_at_back, 0.5f);
    EXPECT_FLOAT_EQ(top_at_front, -0.5f);
    EXPECT_TRUE(slope);
}

#ifdef RUBBLE_FRAGMENTS_EXE
TEST_F(FragmentSets, GeneratorRepeatsItselfForASeed) {
    const Sets sets = read_sets();
    auto run = [&](const std::filesystem::path& sets_file, const std::filesystem::path& out) {
        const std::string cmd = std::string("\"") + RUBBLE_FRAGMENTS_EXE + "\" --sets \"" + sets_file.string() +
                                "\" --out \"" + out.string() + "\" > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };
    auto read = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::filesystem::path shipped = eng::asset_file("fragments/sets.json");
    run(shipped, tmp / "a");
    run(shipped, tmp / "b");
    for (const auto& e : std::filesystem::directory_iterator(tmp / "a"))
        EXPECT_EQ(read(e.path()), read(tmp / "b" / e.path().filename())) << e.path().filename();
    // Another seed gives other pieces.
    auto j = nlohmann::json::parse(read(shipped));
    j["seed"] = j["seed"].get<uint64_t>() + 1;
    std::ofstream(tmp / "other.json") << j.dump();
    run(tmp / "other.json", tmp / "c");
    const std::string pack = sets.shapes.at(0).name + ".meshpack";
    EXPECT_NE(read(tmp / "a" / pack), read(tmp / "c" / pack));
}

TEST_F(FragmentSets, GeneratorRefusesABadSetsFile) {
    for (const char* bad : {"{}", R"({"seed": 1, "pieces": [4, 8], "variants": 1, "gap": 0, "shapes": []})",
                            R"({"seed": 1, "pieces": [1,2,3,4,5,6], "variants": 1, "gap": 0,
                                "shapes": [{"name": "x", "size": [1, 0, 1], "material": "m", "broken": "b"}]})",
                            R"({"seed": 1, "pieces": [1,2,3,4,5,6], "variants": 1, "gap": -1, "shapes": []})",
                            R"({"seed": 1, "pieces": [1,2,3,4,5,6], "variants": 1, "gap": 0,
                                "shapes": [{"name": "x", "shape": "sphere", "size": [1, 1, 1], "material": "m", "broken": "b"}]})",
                            "not json"}) {
        std::ofstream(tmp / "bad.json") << bad;
        const std::string cmd = std::string("\"") + RUBBLE_FRAGMENTS_EXE + "\" --sets \"" + (tmp / "bad.json").string() +
                                "\" --out \"" + (tmp / "out").string() + "\" 2> /dev/null";
        EXPECT_NE(std::system(cmd.c_str()), 0) << bad;
    }
}
#endif

}  // namespace
