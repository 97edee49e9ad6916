// JSON asset files: every reader of one names the file, and the place, when it is broken.
#include "engine/data/json_asset.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
#include "engine/render/material.h"
#include "engine/services/scene_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

// Points the asset folders at the fixture's temporary folder for the length of one test.
class JsonAssets : public test::SceneFixture {
protected:
    // The old folders are read in the initialiser list, before the body replaces them, so that the
    // destructor can restore them.
    JsonAssets() : old_assets_(eng::asset_dir()), old_gen_(eng::generated_dir()) {
        eng::set_asset_dirs(tmp.path(), tmp / "gen");
    }
    ~JsonAssets() override { eng::set_asset_dirs(old_assets_, old_gen_); }

    // Gives the message of a failed load, or "(loaded)", which matches no expected message, so a
    // load that wrongly succeeds fails the test too. Other exception types pass through on
    // purpose: a parser error that a reader did not turn into a LoadError must not count as a good
    // answer.
    std::string error_of(const std::function<void()>& load) {
        try {
            load();
        } catch (const eng::LoadError& e) {
            return e.what();
        }
        return "(loaded)";
    }

private:
    std::filesystem::path old_assets_, old_gen_;
};

TEST_F(JsonAssets, MalformedFilesAreNamedByEveryReader) {
    // The material reader names the file by its full path, the others by the path they were given.
    const std::string file = (tmp / "broken.json").string();
    struct Case {
        const char* reader;
        std::function<void()> load;
        std::string starts;
    };
    const Case cases[] = {
        {"json", [] { eng::read_json_asset("broken.json"); }, "broken.json: not valid JSON: "},
        {"scene", [this] { eng::load_scene_file("broken.json", engine().templates()); }, "broken.json: not valid JSON: "},
        {"template", [this] { engine().templates().get("broken.json"); }, "broken.json: not valid JSON: "},
        {"build list", [this] { engine().scenes().load_build_list("broken.json"); }, "broken.json: not valid JSON: "},
        {"material", [] { eng::load_material("broken.json"); }, file + ": not valid JSON: "},
    };
    // Cut short, and a number beyond the range of a double (the parser throws another kind).
    for (const char* text : {"{\"objects\": [", "{\"objects\": [{\"layer\": 1e400}], \"color\": [1e400]}"}) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a reader opens the file. Opening it again for the second text replaces the first.
        std::ofstream(tmp / "broken.json") << text;
        for (const Case& c : cases) {
            const std::string m = error_of(c.load);
            // rfind with position 0 matches at the very start or not at all. Just the beginning is
            // compared, since the parser's own words follow it.
            EXPECT_EQ(m.rfind(c.starts, 0), 0u) << c.reader << " of " << text << ": " << m;
        }
    }
}

// The kind, when given, goes in front of the message; an empty one adds nothing. A path that
// climbs out of the asset folder is refused before anything is opened, and it is quoted as written
// instead of being resolved to a full path.
TEST_F(JsonAssets, MissingFilesAndBadPathsSayWhatWasWanted) {
    struct Case {
        const char* path;
        const char* kind;
        std::string message;
    };
    const Case cases[] = {
        {"absent.json", "", (tmp / "absent.json").string() + ": cannot open: "},
        {"absent.json", "material", "material " + (tmp / "absent.json").string() + ": cannot open: "},
        {"../up.json", "material", "material asset path leaves the asset folder: \"../up.json\""},
    };
    for (const Case& c : cases) {
        const std::string m = error_of([&] { eng::read_json_asset(c.path, c.kind); });
        EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
    }
}

TEST_F(JsonAssets, PlainFilesNameThePlaceAndRefuseReferences) {
    eng::PlainFileContext ctx("materials/m.json", "a material");
    EXPECT_EQ(error_of([&] { ctx.fail("one object expected"); }), "materials/m.json: one object expected");
    // Adds its text to the place for as long as it lives, so the same fail call now reports the
    // field as well.
    eng::PlaceScope field(ctx, "field color");
    EXPECT_EQ(error_of([&] { ctx.fail("4 numbers expected"); }), "materials/m.json: field color: 4 numbers expected");
    // Looking up an object is an error in a plain file, whatever the id, and the message uses the
    // kind given to the constructor.
    EXPECT_EQ(error_of([&] { ctx.object_by_id(3); }), "materials/m.json: field color: a material refers to no objects");
}

}  // namespace
