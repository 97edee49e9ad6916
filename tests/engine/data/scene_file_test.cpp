// Scene and template files: what loads, and the errors that name the place.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/mesh.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"
#include "engine/services/scene_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

// A plain struct, not a component, that describes its fields in the same way, so the tests can
// reach a reference inside a record inside a list.
struct Record {
    float weight = 0;
    std::vector<eng::Ref<eng::Object>> items;
    // Fields are read under the names listed here, and errors quote those names.
    static void describe(eng::Describe<Record>& d) {
        RUBBLE_FIELD(d, weight);
        RUBBLE_FIELD(d, items);
    }
};

// Has one field for each kind of value the tests load: number, flag, vector, object reference,
// component reference and a list of records.
class Holder : public eng::Component {
public:
    float hp = 10;
    bool earthed = false;
    eng::vec3 offset{0};
    eng::Ref<eng::Object> target;
    // In a file this looks just like target, {"id": 2}, but it resolves to the Holder on that
    // object. An object without one is an error.
    eng::Ref<Holder> peer;
    std::vector<Record> debs;
    static void describe(eng::Describe<Holder>& d) {
        RUBBLE_FIELD(d, hp);
        RUBBLE_FIELD(d, earthed);
        RUBBLE_FIELD(d, offset);
        RUBBLE_FIELD(d, target);
        RUBBLE_FIELD(d, peer);
        RUBBLE_FIELD(d, debs);
    }
};

class SceneFile : public test::SceneFixture {
protected:
    // The files name the component as "Holder", so the type has to be registered before a test
    // loads one.
    SceneFile() {
        eng::register_type<Holder>("Holder");
        saved_assets_ = eng::asset_dir();
        saved_gen_ = eng::generated_dir();
        eng::set_asset_dirs(tmp.path(), tmp / "gen");
    }
    ~SceneFile() override { eng::set_asset_dirs(saved_assets_, saved_gen_); }
    // rel is taken from the temporary folder, which is also the asset folder here, so the loader
    // can be given the same path. Missing parent folders are created, and the stream closes at
    // once so that the text can be read back.
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((tmp / rel).parent_path());
        std::ofstream(tmp / rel) << text;
    }
    // An empty result means that the file loaded; the scene itself is dropped. Exceptions other
    // than LoadError are let through and fail the test.
    std::string load_error(const std::string& rel) {
        try {
            eng::load_scene_file(rel, engine().templates());
        } catch (const eng::LoadError& e) {
            return e.what();
        }
        return "";
    }

private:
    std::filesystem::path saved_assets_, saved_gen_;
};

// Block refers to object 2, which stands after it in the file, so references must also work
// forwards. The same id gives the object for target and its Holder for peer.
TEST_F(SceneFile, FieldsReferencesRecordsAndTemplatesLoad) {
    write("templates/shard.json", R"({"objects": [{"name": "Shard", "tag": "Debries"}]})");
    write("scenes/a.json", R"({"objects": [
        {"id": 1, "name": "Block", "tag": "wall", "layer": 3,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
         "components": [{"type": "Holder", "hp": 7.5, "earthed": true, "offset": [0, 1, 0],
                         "target": {"id": 2}, "peer": {"id": 2},
                         "debs": [{"weight": 2, "items": [{"template": "templates/shard.json"}]}]}]},
        {"id": 2, "name": "Other", "components": [{"type": "Holder"}]}]})");
    auto s = eng::load_scene_file("scenes/a.json", engine().templates());
    eng::Object* block = s->find_path("/Block");
    // Stops the test here, as the lines below follow the pointer.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag(), "wall");
    EXPECT_EQ(block->layer(), 3);
    auto* h = block->get_component<Holder>();
    EXPECT_FLOAT_EQ(h->hp, 7.5f);
    EXPECT_TRUE(h->earthed);
    EXPECT_EQ(h->target.get(), s->find_path("/Other"));
    EXPECT_EQ(h->peer.get(), s->find_path("/Other")->get_component<Holder>());
    ASSERT_EQ(h->debs.size(), 1u);
    ASSERT_EQ(h->debs[0].items.size(), 1u);
    EXPECT_EQ(h->debs[0].items[0]->name(), "Shard");
    // A reference to a template gives the library's own object and not a copy, so the same pointer
    // comes back when the library is asked directly.
    EXPECT_EQ(h->debs[0].items[0].get(), engine().templates().get("templates/shard.json"));
}

// Each string in must_name has to occur somewhere in the message, in no fixed order, so the
// wording can change as long as the place and the culprit are still named.
struct BadCase {
    const char* name;
    const char* text;
    std::vector<const char*> must_name;  // parts of the message
};

// Test listings and failure messages show the case by its name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFiles : public SceneFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, LoadErrorNamesFileAndPlace) {
    const BadCase& c = GetParam();
    // Written for every case, though just the last one uses it. 1e39 fits a double but not a
    // float, and the error must name this file as well as the scene that refers to it.
    write("templates/far.json", R"({"objects": [{"name": "Far", "transform": {"position": [1e39, 0, 0]}}]})");
    write("scenes/bad.json", c.text);
    const std::string err = load_error("scenes/bad.json");
    // Ends the case when the file loaded after all, since the searches below would then fail on an
    // empty string without telling why.
    ASSERT_FALSE(err.empty()) << c.name;
    EXPECT_NE(err.find("scenes/bad.json"), std::string::npos) << err;
    for (const char* part : c.must_name) EXPECT_NE(err.find(part), std::string::npos) << err;
}

// Each file has one fault. In the case of a component without that type, object 1 exists but
// carries no Holder, so the id is good and the reference still fails. 3.5e38 lies just past the
// largest float, about 3.4e38. Four numbers under "rotation" are read as a quaternion, three as
// Euler angles, so the all-zero case fails on its length.
INSTANTIATE_TEST_SUITE_P(
    Data, BadFiles,
    ::testing::Values(
        BadCase{"unknown field", R"({"objects": [{"name": "Wall", "components": [{"type": "Holder", "hq": 1}]}]})",
                {"/Wall", "Holder", "hq"}},
        BadCase{"bad reference", R"({"objects": [{"name": "Wall", "components": [{"type": "Holder", "target": {"id": 9}}]}]})",
                {"/Wall", "Holder", "target", "9"}},
        BadCase{"unknown type", R"({"objects": [{"name": "Wall", "components": [{"type": "Nope"}]}]})",
                {"/Wall", "Nope"}},
        BadCase{"wrong value type", R"({"objects": [{"name": "Wall", "components": [{"type": "Holder", "hp": "x"}]}]})",
                {"hp", "number"}},
        BadCase{"missing template", R"({"objects": [{"name": "W", "template": "templates/none.json"}]})",
                {"templates/none.json"}},
        BadCase{"not JSON", R"({"objects": [)", {"JSON"}},
        BadCase{"component without that type", R"({"objects": [{"id": 1, "name": "A"},
                 {"name": "B", "components": [{"type": "Holder", "peer": {"id": 1}}]}]})",
                {"peer", "Holder"}},
        BadCase{"bad record field", R"({"objects": [{"name": "M", "components": [{"type": "Holder", "debs": [{"weight": "heavy"}]}]}]})",
                {"weight"}},
        // Finite as doubles, infinite as floats.
        BadCase{"position past the float range", R"({"objects": [{"name": "Far", "transform": {"position": [0, 3.5e38, 0]}}]})",
                {"/Far", "position", "3.5e+38"}},
        BadCase{"negative position past the float range",
                R"({"objects": [{"name": "Far", "transform": {"position": [0, 0, -1e39]}}]})", {"/Far", "position"}},
        BadCase{"scale past the float range", R"({"objects": [{"name": "Big", "transform": {"scale": [1e39, 1, 1]}}]})",
                {"/Big", "scale"}},
        BadCase{"Euler angle past the float range", R"({"objects": [{"name": "Spun", "transform": {"rotation": [1e39, 0, 0]}}]})",
                {"/Spun", "rotation"}},
        BadCase{"zero quaternion", R"({"objects": [{"name": "Q", "transform": {"rotation": [0, 0, 0, 0]}}]})",
                {"/Q", "rotation", "length"}},
        BadCase{"float field past the float range", R"({"objects": [{"name": "W", "components": [{"type": "Holder", "hp": 1e39}]}]})",
                {"/W", "hp", "1e+39"}},
        BadCase{"vector field past the float range",
                R"({"objects": [{"name": "W", "components": [{"type": "Holder", "offset": [0, -1e39, 0]}]}]})",
                {"/W", "offset"}},
        BadCase{"template with a position past the float range", R"({"objects": [{"name": "T", "template": "templates/far.json"}]})",
                {"templates/far.json", "position"}}),
    [](const auto& tp) {
        // GoogleTest allows letters, digits and underscores in a name, so "unknown field" becomes
        // "unknown_field". Two case names that differ in nothing but punctuation would clash.
        std::string n = tp.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A file of `depth` objects each inside the one before, all named L; the innermost holds `last`.
std::string chain_file(int depth, const std::string& last) {
    // The text is built with loops, so a depth of 20000 needs no recursion here. Depth 2 with an
    // empty last gives {"objects": [{"name": "L", "children": [{"name": "L"}]}]}. A non-empty last
    // must begin with a comma, because it follows the name inside the innermost object.
    std::string s = R"({"objects": [)";
    for (int i = 1; i < depth; ++i) s += R"({"name": "L", "children": [)";
    s += R"({"name": "L")" + last + "}";
    for (int i = 1; i < depth; ++i) s += "]}";
    return s + "]}";
}

// 257 is the first depth past the limit. 20000 shows that the reader stops at the limit and does
// not first descend the whole tree, which could use up the stack.
TEST_F(SceneFile, DeepTreesAreRefusedWithAnErrorNamingTheFile) {
    const struct {
        int depth;
        const char* must_name;
    } cases[] = {{257, "more than 256 levels"}, {20000, "more than 256 levels"}};
    for (const auto& c : cases) {
        write("scenes/deep.json", chain_file(c.depth, ""));
        const std::string err = load_error("scenes/deep.json");
        // The output is cut to 300 characters, because a message may carry a path with one part
        // for each level.
        EXPECT_EQ(err.rfind("scenes/deep.json: ", 0), 0u) << c.depth << ": " << err.substr(0, 300);
        EXPECT_NE(err.find(c.must_name), std::string::npos) << c.depth << ": " << err.substr(0, 300);
        // The same tree goes through the template library too, which must keep the same limit.
        write("templates/deep.json", chain_file(c.depth, ""));
        try {
            engine().templates().get("templates/deep.json");
            // Reached when get did not throw; without this line a template that loaded would pass
            // unnoticed.
            ADD_FAILURE() << c.depth << " levels loaded as a template";
        } catch (const eng::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.must_name), std::string::npos) << c.depth;
        }
    }
}

// Template files that each refer to the next, `files` of them; the last holds one object.
// `entry` makes the object of file i from the path of file i + 1.
void write_template_chain(const std::function<void(const std::string&, const std::string&)>& write, int files,
                          const std::function<std::string(const std::string&)>& entry) {
    // File i refers to file i + 1, and the last one holds a plain object. With 3 files, c0 leads
    // to c1 and c1 to c2. Files left by a longer chain do no harm, since the last file of the new
    // one is rewritten and refers to nothing.
    for (int i = 0; i < files; ++i) {
        const std::string next = "templates/c" + std::to_string(i + 1) + ".json";
        write("templates/c" + std::to_string(i) + ".json",
              R"({"objects": [)" + (i + 1 < files ? entry(next) : R"({"name": "End"})") + "]}");
    }
}

// No single file here is deep; the depth arises from one file leading to the next. The limit
// therefore has to be carried from file to file, or a long chain would recurse without a bound.
TEST_F(SceneFile, TemplateChainsCountTheirLevelsAcrossFiles) {
    // The three ways to lead on: the object is itself made from the next template, has a child
    // made from it, or names it in a component field.
    const auto as_object = [](const std::string& next) { return R"({"name": "T", "template": ")" + next + R"("})"; };
    const auto as_child = [](const std::string& next) {
        return R"({"name": "T", "children": [{"template": ")" + next + R"("}]})";
    };
    const auto as_field = [](const std::string& next) {
        return R"({"name": "T", "components": [{"type": "Holder", "target": {"template": ")" + next + R"("}}]})";
    };
    // 100 and 300 lie well to either side of the limit of 256, so the cases do not depend on
    // exactly how many levels one file adds. The 5000 files check that a long chain ends in an
    // error and not in a crash.
    const struct {
        const char* name;
        int files;
        std::function<std::string(const std::string&)> entry;
        bool loads;
    } cases[] = {
        {"100 templates, each the next one", 100, as_object, true},
        {"300 templates, each the next one", 300, as_object, false},
        {"100 templates, each holding the next", 100, as_child, true},
        {"300 templates, each holding the next", 300, as_child, false},
        {"300 templates, each naming the next in a field", 300, as_field, false},
        {"5000 templates, each the next one", 5000, as_object, false},
    };
    const auto put = [this](const std::string& rel, const std::string& text) { write(rel, text); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library for each case, because the chains reuse the file names. A shared one would
        // hand back templates kept from the case before and not read the new files.
        eng::TemplateLibrary templates;
        write_template_chain(put, c.files, c.entry);
        write("scenes/chain.json", R"({"objects": [{"name": "S", "template": "templates/c0.json"}]})");
        try {
            eng::load_scene_file("scenes/chain.json", templates);
            // Reached when the scene loaded, which is a failure for the chains marked false. The
            // handler below is the mirror image: a chain marked true must not get there, and a
            // refusal must be for the depth and no other reason.
            EXPECT_TRUE(c.loads) << "a chain of " << c.files << " templates loaded";
        } catch (const eng::LoadError& e) {
            EXPECT_FALSE(c.loads) << std::string(e.what()).substr(0, 300);
            EXPECT_NE(std::string(e.what()).find("more than 256 levels"), std::string::npos)
                << std::string(e.what()).substr(0, 300);
        }
    }
}

TEST_F(SceneFile, ATemplateLoadedEarlierIsCheckedWhereItIsUsed) {
    // Loaded first on its own, where its 200 levels fit; 100 levels down they do not.
    write("templates/tall.json", chain_file(200, ""));
    // Puts the template into the library, so that both scenes below meet it already loaded and its
    // levels must be counted again from where it is placed.
    ASSERT_NE(engine().templates().get("templates/tall.json"), nullptr);
    // The template hangs below the innermost object: 50 levels plus 200 make 250, which fits,
    // while 100 plus 200 make 300, which does not.
    write("scenes/fits.json", chain_file(50, R"(, "children": [{"template": "templates/tall.json"}])"));
    write("scenes/deep.json", chain_file(100, R"(, "children": [{"template": "templates/tall.json"}])"));
    EXPECT_EQ(load_error("scenes/fits.json"), "");
    const std::string err = load_error("scenes/deep.json");
    EXPECT_NE(err.find("more than 256 levels"), std::string::npos) << err.substr(0, 300);
    // The scene's own tree is within the limit, so the message has to name the template that takes
    // it too far.
    EXPECT_NE(err.find("templates/tall.json"), std::string::npos) << err.substr(0, 300);
}

TEST_F(SceneFile, AnErrorDeepInATreeNamesTheInnermostObjectOnce) {
    // 256 levels are the most that is allowed, so the load gets as far as the unknown component
    // type and fails on that, not on the depth.
    write("scenes/deep.json", chain_file(256, R"(, "components": [{"type": "Nope"}])"));
    const std::string err = load_error("scenes/deep.json");
    std::string path;
    for (int i = 0; i < 256; ++i) path += "/L";
    // The whole message is compared, which shows that the path stands in it once. If each level
    // added its own place while the error passed up, the text would grow with every parent.
    EXPECT_EQ(err, "scenes/deep.json: object " + path + ", component Nope: unknown component type")
        << err.substr(0, 300);
}

// The new file must be read in full before the running scene is given up. The same pointer under
// the same path shows that the old scene is still there and was not rebuilt.
TEST_F(SceneFile, AFailedSceneChangeKeepsTheRunningScene) {
    eng::Object* keep = scene().create_object("Keep");
    write("scenes/bad.json", R"({"objects": [{"name": "Wall", "components": [{"type": "Holder", "hq": 1}]}]})");
    EXPECT_THROW(engine().scenes().load_now_path("scenes/bad.json"), eng::LoadError);
    EXPECT_EQ(scene().find_path("/Keep"), keep);
}

// Following the reference would never end. The test asks for a LoadError and leaves open whether
// the loop or the depth is reported.
TEST_F(SceneFile, TemplateThatContainsItselfIsAnError) {
    write("templates/loop.json", R"({"objects": [{"name": "L", "children": [{"template": "templates/loop.json"}]}]})");
    EXPECT_THROW(engine().templates().get("templates/loop.json"), eng::LoadError);
}

// Both ways out are refused, climbing with ".." and an absolute path. A path that begins with
// "gen/" leads to the generated folder, which the fixture placed at tmp/gen. The picture was never
// written, so working out a path does not require the file to exist.
TEST_F(SceneFile, AssetPathsStayInsideTheAssetFolders) {
    EXPECT_THROW(eng::asset_file("../secret"), std::runtime_error);
    EXPECT_THROW(eng::asset_file("/etc/passwd"), std::runtime_error);
    EXPECT_EQ(eng::asset_file("gen/textures/a.png"), tmp / "gen" / "textures" / "a.png");
}

TEST(Meshes, BuiltinTrianglesFaceOutwardAndPacksRoundTrip) {
    for (const char* name : {"builtin:cube", "builtin:sphere", "builtin:capsule", "builtin:cylinder"}) {
        const eng::MeshRef m = eng::load_mesh(name);
        int inward = 0;
        // Adding 2 to i, and not taking 2 from the unsigned size, keeps the test right for a mesh
        // without indices, where the subtraction would wrap around.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const eng::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                            c = m->positions[m->indices[i + 2]];
            const eng::vec3 n = glm::cross(b - a, c - a);
            // These shapes lie around the origin, so the centre of a triangle, taken as a vector,
            // points outward and the normal must not point against it. Triangles with almost no
            // area are passed over, since their normal has no usable direction.
            if (glm::length(n) > 1e-6f && glm::dot(n, (a + b + c) / 3.f) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name;
    }
    test::TempDir dir;
    // Copied, because the loaded mesh is shared and the changes below must not reach it.
    eng::Mesh piece = *eng::load_mesh("builtin:cube");
    piece.name = "p0";
    // Two ranges that follow on from each other, 0 to 29 and 30 to 35, cover the 36 indices of a
    // cube's twelve triangles.
    piece.submeshes = {{0, 30}, {30, 6}};
    eng::write_mesh_pack((dir / "x.meshpack").string(), {piece});
    const auto back = eng::read_mesh_pack((dir / "x.meshpack").string());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].positions, piece.positions);
    EXPECT_EQ(back[0].indices, piece.indices);
    EXPECT_EQ(back[0].submeshes.size(), 2u);
    // The file ends after five bytes, so the reader must notice the missing rest and report it as
    // a LoadError.
    std::ofstream(dir / "broken.meshpack") << "RMSH\x01";
    EXPECT_THROW(eng::read_mesh_pack((dir / "broken.meshpack").string()), eng::LoadError);
}

}  // namespace
