// Materials: files, inline ones, and the renderer's own copy named "<name> (Instance)".
#include "engine/render/material.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/data/assets.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"
#include "engine/render/image_file.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/scene_fixture.h"

namespace {

// Assets in a temporary folder for the test's lifetime; the real folders come back afterwards.
class Materials : public test::SceneFixture {
protected:
    // The initializer list reads the current folders before the body replaces them, so the
    // destructor has the real ones to give back. The folders under tmp must exist before write_png
    // and write() put files there.
    Materials() : old_assets_(eng::asset_dir()), old_gen_(eng::generated_dir()) {
        std::filesystem::create_directories(tmp / "assets/materials");
        std::filesystem::create_directories(tmp / "gen/textures");
        eng::set_asset_dirs(tmp / "assets", tmp / "gen");
        eng::PixelImage img;
        img.width = img.height = 4;
        // 4 x 4 texels of 4 bytes each make the 64 bytes. The picture has to be a real file,
        // because a material whose texture is missing fails to load, as the bad-file cases below
        // show.
        img.rgba.assign(64, 200);
        eng::write_png((tmp / "gen/textures/glass.png").string(), img);
    }
    // The folders are set through free functions and outlive the fixture, so without this the next
    // test in the process would look for its assets in this test's folder.
    ~Materials() override { eng::set_asset_dirs(old_assets_, old_gen_); }
    // The stream is a temporary, so the text is flushed and the file closed at the end of the
    // statement, before a load can read it. An ofstream does not create folders and does not throw
    // by default: a test that writes into a new subfolder must create it first.
    void write(const std::string& asset, const std::string& text) { std::ofstream(tmp / "assets" / asset) << text; }
    // Gives the renderer a list of exactly one material, so slot 0 is filled and slot 1 is beyond
    // its end. A null reference is accepted and leaves a slot that holds nothing.
    eng::MeshRenderer* renderer_with(eng::MaterialRef m) {
        auto* r = scene().create_object("Pane")->add_component<eng::MeshRenderer>();
        r->mesh = eng::load_mesh("builtin:cube");
        r->materials = {std::move(m)};
        return r;
    }
    // Writes the file anew and loads it through the same path that the tests use, so a later load
    // or a scene naming "materials/glass.json" meets the same material.
    eng::MaterialRef glass() {
        write("materials/glass.json",
              R"({"name": "Glass", "color": [0.8, 0.9, 1, 0.3], "mainTexture": "gen/textures/glass.png", "transparent": true})");
        return eng::load_material("materials/glass.json");
    }

private:
    std::filesystem::path old_assets_, old_gen_;
};

TEST_F(Materials, FileIsReadOnceAndShared) {
    const eng::MaterialRef a = glass();
    EXPECT_EQ(a->name, "Glass");
    EXPECT_TRUE(a->transparent);
    EXPECT_FLOAT_EQ(a->color.a, 0.3f);
    EXPECT_EQ(a->mainTexture, "gen/textures/glass.png");
    // References compare by address, so this asks for the very same object and not for one with
    // equal values.
    EXPECT_EQ(eng::load_material("materials/glass.json"), a);
}

TEST_F(Materials, NameDefaultsToTheFileName) {
    write("materials/mud.json", R"({"color": [0.4, 0.3, 0.2, 1]})");
    EXPECT_EQ(eng::load_material("materials/mud.json")->name, "mud");
}

TEST_F(Materials, RendererGetsItsOwnCopyOnFirstAsk) {
    const eng::MaterialRef shared = glass();
    eng::MeshRenderer* a = renderer_with(shared);
    eng::MeshRenderer* b = renderer_with(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);

    // The first ask replaces the shared material in the renderer's slot with a copy. From then on
    // sharedMaterial() returns that copy too, which is why the shared one was compared before this
    // line.
    const eng::MaterialRef own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Glass (Instance)");
    EXPECT_EQ(a->material(), own) << "a second ask gives the same copy, not a copy of the copy";
    EXPECT_EQ(a->sharedMaterial(), own);
    // Writing through the copy must not reach the material from the file, whose red stays 0.8, nor
    // the second renderer, which still points at it.
    own->color = eng::vec4(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(shared->color.r, 0.8f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(b->material()->name, "Glass (Instance)");
    // The second renderer already made its copy on the line above, so two renderers that started
    // from one material end with two separate copies.
    EXPECT_NE(b->material(), own);
}

TEST_F(Materials, CopiedRendererMakesItsOwnCopyAgain) {
    eng::MeshRenderer* a = renderer_with(glass());
    // The copy has to exist before the object is instantiated, since the test is about what the
    // new renderer inherits from one that already owns its material.
    const eng::MaterialRef own = a->material();
    eng::Object* copy = scene().instantiate(*a->object(), eng::vec3(0), eng::quat(1, 0, 0, 0));
    auto* b = copy->get_component<eng::MeshRenderer>();
    // The new renderer points at the first one's copy but does not count as its owner. Its own
    // first ask therefore copies again and adds the suffix to a name that already has it, while
    // the first renderer keeps what it had.
    EXPECT_EQ(b->sharedMaterial(), own);
    EXPECT_EQ(b->material()->name, "Glass (Instance) (Instance)");
    EXPECT_EQ(a->material(), own);
}

TEST_F(Materials, GivenMaterialIsTheRenderersOwn) {
    eng::MeshRenderer* a = renderer_with(glass());
    auto mine = std::make_shared<eng::Material>();
    mine->name = "Ghost";
    // A material handed over this way counts as the renderer's own, so material() returns it as it
    // is, without a copy or a new name.
    a->set_material(mine);
    EXPECT_EQ(a->material(), mine);
    // The same pointer set as shared loses that ownership, so the next ask copies it. What decides
    // is how the material was given, not which material it is.
    a->set_shared_material(mine);
    EXPECT_EQ(a->material()->name, "Ghost (Instance)");
}

TEST_F(Materials, SlotWithoutMaterialUsesTheFirst) {
    eng::MeshRenderer* a = renderer_with(glass());
    // The list has one entry, so slot 1 falls back on slot 0. The result is a plain pointer, hence
    // the get().
    EXPECT_EQ(a->material_for_slot(1), a->sharedMaterial().get());
    // With nothing in the slot there is nothing to copy, and the ask returns null.
    EXPECT_EQ(renderer_with(nullptr)->material(), nullptr);
}

TEST_F(Materials, BadFilesStopTheLoadNamingTheFile) {
    struct Case {
        const char* text;  // nullptr: no file at all
        const char* message;
    };
    // Each case breaks one thing: the file itself, its JSON, the outer shape, a key, a value's
    // length or range, or a texture path. The message is a piece of text that the error must
    // contain.
    const Case cases[] = {
        {nullptr, "materials/bad.json"},
        {"{not json", "not valid JSON"},
        {"[1, 2]", "one object"},
        {R"({"colour": [1, 1, 1, 1]})", "colour"},
        {R"({"color": [1, 1]})", "color"},
        {R"({"metallic": 3})", "metallic must lie in 0..1"},
        {R"({"mainTexture": "gen/textures/missing.png"})", "missing.png"},
        {R"({"normalMap": "gen/textures/glass.json"})", "glass.json"},
        {R"({"mainTexture": "../outside.png"})", "leaves the asset folder"},
    };
    // A file that fails to load is not cached, so each case reads its own text.
    for (const Case& c : cases) {
        // Removing a file that is not there is no error, so the first case passes here too. For
        // the case without text this is what guarantees that no file is left.
        std::filesystem::remove(tmp / "assets/materials/bad.json");
        if (c.text) write("materials/bad.json", c.text);
        try {
            eng::load_material("materials/bad.json");
            ADD_FAILURE() << "loaded: " << (c.text ? c.text : "(no file)");
        } catch (const eng::LoadError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("bad.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST_F(Materials, SceneFilesNameMaterialsOrGiveThemInline) {
    // Called for the file it writes; the scene below names that file twice.
    glass();
    std::filesystem::create_directories(tmp / "assets/scenes");
    write("scenes/s.json", R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "builtin:cube", "materials": ["materials/glass.json"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "builtin:cube",
                                       "materials": [{"name": "Red", "color": [1, 0, 0, 1]}, "materials/glass.json"]}]}]})");
    load_scene("scenes/s.json");
    auto* a = scene().find_path("/A")->get_component<eng::MeshRenderer>();
    auto* b = scene().find_path("/B")->get_component<eng::MeshRenderer>();
    // Slot 0 of B holds the inline material and slot 1 the file. The file's material is the same
    // object that A uses, so sharing works across the objects of a scene.
    EXPECT_EQ(a->sharedMaterial(), b->materials[1]);
    EXPECT_EQ(b->sharedMaterial()->name, "Red");
    // Dumps write file materials by path and the others by their values.
    EXPECT_EQ(eng::write_value(a->sharedMaterial()), "materials/glass.json");
    // Asking for the renderer's own material makes a copy that no longer stands for the file, so
    // it is written as an object with its values. The path check has to come first, because this
    // ask changes the slot.
    EXPECT_EQ(eng::write_value(a->material())["name"], "Glass (Instance)");
}

TEST_F(Materials, SceneWithABrokenMaterialDoesNotLoad) {
    std::filesystem::create_directories(tmp / "assets/scenes");
    // The material is sound JSON with a known key; what fails is the texture it names. The error
    // therefore starts two files below the scene.
    write("materials/broken.json", R"({"mainTexture": "gen/textures/nothing.png"})");
    write("scenes/s.json", R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "mesh": "builtin:cube", "materials": ["materials/broken.json"]}]}]})");
    try {
        load_scene("scenes/s.json");
        ADD_FAILURE() << "the scene loaded";
    } catch (const eng::LoadError& e) {
        const std::string m = e.what();
        // The message must carry both ends of the chain, the scene that was asked for and the
        // texture that is absent, so that the reader can find either.
        EXPECT_NE(m.find("scenes/s.json"), std::string::npos) << m;
        EXPECT_NE(m.find("nothing.png"), std::string::npos) << m;
    }
}

TEST_F(Materials, SceneWithAMissingMeshDoesNotLoad) {
    std::filesystem::create_directories(tmp / "assets/scenes");
    // The object has no materials, so the mesh is the one thing here that can stop the load.
    write("scenes/s.json", R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "mesh": "gen/fragments/gone.meshpack#whole"}]}]})");
    try {
        load_scene("scenes/s.json");
        ADD_FAILURE() << "the scene loaded";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("gone.meshpack"), std::string::npos) << e.what();
    }
}

}  // namespace
