// The block editor on a real physics world with the shipped edit templates and panel: the
// placement ray is aimed by pointing the editor's camera at a spawned camera.
#include "game/editor/Builder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/template_library.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/store.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/widgets.h"
#include "game/editor/Buildpref.h"
#include "game/editor/Cube.h"
#include "game/editor/map_slots.h"
#include "game/editor/placement_position.h"
#include "game/editor/share_code.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using game::Builder;

// The plank's index in the block list below.
constexpr int kPlank = 2;

// Holds one editor rig, a ground box and the real panel for each test. Tests aim the camera, let a
// frame run so the editor reads the new ray, then call the editor's own entry points and count the
// objects tagged "wall". The pointers are plain and belong to the scene, so a test must not use
// one after destroying its object.
class BuilderTest : public test::GameSceneFixture {
protected:
    BuilderTest() {
        use_store_file();
        ground_ = scene().create_object("Ground");
        ground_->set_tag("Finish");
        // The box is 1 high and 200 wide, so aims at small coordinates always meet it from above.
        // The tag "Finish" marks it as ground the ghost may rest on.
        ground_->add_component<eng::BoxCollider>()->set_size({200, 1, 200});
        // A hair below 10, so a cube on it lands at R(10.4) = 10 whatever the ray's rounding.
        set_ground_top(9.9f);
        panel_ = scene().instantiate(*engine().templates().get("templates/ui/editor_panel.json"));
        // The rig wakes with its fields set, as a level gives them.
        rig_ = scene().create_object("Rig");
        // Components added under an inactive object do not wake yet, so every field the editor
        // reads on waking can be filled first. Activating the rig before the lists are full would
        // wake it with empty ones.
        rig_->set_active(false);
        scene().create_object("View", &rig_->transform())->add_component<eng::Camera>();
        b_ = rig_->add_component<Builder>();
        b_->menuBuild = panel_;
        // The order of this list is the type number: cube 0, half 1, plank 2, beam 3. Those
        // numbers appear in the saved records the tests compare and in kPlank, so a new type
        // belongs at the end.
        for (const char* t : {"cube", "half", "plank", "beam"}) {
            game::BuildObject o;
            o.edit_template = engine().templates().get(std::string("templates/editor/") + t + ".json");
            o.game_template = engine().templates().get("templates/blocks/stone_cube.json");
            o.YnormalOffset = 0.2f;
            b_->block.push_back(o);
        }
        // Only the plank gets unequal offsets, 1 along x and 0.25 along z, so that a swap of the
        // two shows in a test.
        b_->block[kPlank].offsetX = 1;
        b_->block[kPlank].offsetZ = 0.25f;
        // The position here is the material number written to saves: stone is 0, wood_planks 1,
        // concrete 5. Reordering the list leaves the record texts alike but changes what they look
        // like.
        for (const char* m : {"stone", "wood_planks", "wood_beam", "glass", "brick", "concrete", "plaster", "metal"})
            b_->Mats.push_back(eng::load_material(std::string("materials/") + m + ".json"));
        // Index 0 is the look of a valid ghost and index 1 that of an invalid one; the ghost test
        // picks between them by that index.
        b_->demoMat = {eng::load_material("materials/ghost_valid.json"), eng::load_material("materials/ghost_invalid.json")};
        rig_->set_active(true);
        eng::Object* aim = scene().create_object("Aim");
        // The editor's ray comes from this camera and not from the "View" camera under the rig, so
        // a test can aim freely without moving the rig.
        b_->cam = aim->add_component<eng::Camera>();
        aim_ = aim;
        run_frames(1);
    }

    // The ground box is 1 high, so its centre sits half a unit under the wanted top: a top of 9.9
    // puts the centre at 9.4.
    void set_ground_top(float y) { ground_->transform().set_position({0, y - 0.5f, 0}); }
    // Points the editor's camera from `from` at `to`.
    void aim(glm::vec3 from, glm::vec3 to) {
        aim_->transform().set_position(from);
        // The up hint is +z because most aims here look straight down, where the usual +y would be
        // parallel to the view and define no roll.
        aim_->transform().set_rotation(eng::look_rotation(to - from, glm::vec3(0, 0, 1)));
    }
    // From straight above a point of the ground.
    void aim_down_at(float x, float z) { aim({x, 30, z}, {x, 0, z}); }
    // Opens the editor and lets two frames pass, so the ghost exists and has followed the ray
    // before a test reads demoPlace.
    void start() {
        b_->BuildStart();
        run_frames(2);
    }
    std::vector<eng::Object*> walls() { return scene().find_all_with_tag("wall"); }
    // Returns the bare pointer because tests compare identity with an entry of demoMat, not the
    // contents of the material. It needs a live ghost, and gives null when the ghost has no mesh
    // renderer.
    const eng::Material* ghost_look() {
        auto* r = b_->demoPlace->get_component<eng::MeshRenderer>();
        return r ? r->materials[0].get() : nullptr;
    }
    // Returns the new block, or null when the editor refused to place one. It takes the last entry
    // of the tag search as the newest, so with the mirror on the result is the twin and not the
    // block under the ray.
    eng::Object* place_at(float x, float z) {
        aim_down_at(x, z);
        // Without this frame the editor would still place at the spot of the previous aim.
        run_frames(1);
        const size_t before = walls().size();
        b_->SpawnBox();
        const auto now = walls();
        return now.size() > before ? now.back() : nullptr;
    }
    // The default text keeps a key that was never written apart from one that holds an empty map.
    std::string stored_map(int slot) { return engine().store().GetString(game::map_key(slot), "<absent>"); }
    // Asks for activity through the whole hierarchy, so a question inside a hidden panel counts as
    // not shown; a wrong name also gives false, which makes a negative check on a misspelt name
    // pass.
    bool shown(const char* name) {
        eng::Object* o = scene().find_path("/Editor panel/Questions/" + std::string(name));
        return o && o->active_in_hierarchy();
    }

    eng::Object* ground_;
    eng::Object* panel_;
    eng::Object* rig_;
    eng::Object* aim_;
    Builder* b_;
};

// The ghost and the placement apply different limits to the same height. A ground top of 9.2 gives
// R(9.7) = 10: the ghost looks invalid, yet the block is placed. At 8.4 the result is R(8.9) = 9
// and both refuse; at 10.8 it is R(11.3) = 11 and both accept.
TEST_F(BuilderTest, TheGhostNeedsMoreThanTenWhilePlacingNeedsTenOrMore) {
    start();
    struct Case {
        float ground;    // top of the ground
        float y;         // where a cube lands: R(ground + 0.5)
        bool valid;      // the ghost's look
        bool placed;
    } cases[] = {{9.9f, 10, false, true}, {9.2f, 10, false, true}, {8.4f, 9, false, false}, {10.8f, 11, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        // Removes the block of the previous case, so the ray meets the ground again and the counts
        // below are 0 or 1.
        b_->Clear();
        set_ground_top(c.ground);
        aim_down_at(0.2f, 0.3f);
        run_physics_steps(3);
        ASSERT_TRUE(b_->demoPlace);
        EXPECT_FLOAT_EQ(b_->demoPlace->transform().position().y, c.y);
        EXPECT_EQ(ghost_look(), b_->demoMat[c.valid ? 0 : 1].get());
        b_->SpawnBox();
        EXPECT_EQ(walls().size(), c.placed ? 1u : 0u);
        EXPECT_EQ(b_->objCounter, c.placed ? 1 : 0);
        run_frames(1);
    }
}

// Axis 0 sets uperrt, 1 sets cicrot and 2 sets sidrt. Only axis 2 trades the footprint, turning
// the plank's 1 by 0.25 into 0.25 by 1. The swap is made in the block list itself, so it has to be
// undone when the type changes.
TEST_F(BuilderTest, OneTurnFromUprightSetsOneFlagPerAxis) {
    struct Case {
        int ax;
        bool uperrt, sidrt, cicrot;
        bool swapped;  // the footprint turned: offsetX and offsetZ trade places
    } cases[] = {{0, true, false, false, false}, {1, false, false, true, false}, {2, false, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ax);
        start();
        while (b_->curType != kPlank) b_->TypeChange(true);
        b_->RotateByAxis(c.ax);
        EXPECT_EQ(b_->uperrt, c.uperrt);
        EXPECT_EQ(b_->sidrt, c.sidrt);
        EXPECT_EQ(b_->cicrot, c.cicrot);
        EXPECT_EQ(b_->block[kPlank].offsetX, c.swapped ? 0.25f : 1.f);
        EXPECT_EQ(b_->block[kPlank].offsetZ, c.swapped ? 1.f : 0.25f);
        // objsRot must follow the ghost, or a placed block could stand differently from its
        // preview.
        EXPECT_EQ(b_->objsRot, b_->demoPlace->transform().rotation());
        // Another type and back: the footprint as the level gives it.
        b_->TypeChange(true);
        b_->TypeChange(false);
        EXPECT_EQ(b_->block[kPlank].offsetX, 1.f);
        EXPECT_EQ(b_->block[kPlank].offsetZ, 0.25f);
        // Leaves the editor without the unsaved question, so the next case starts a new session
        // with an upright ghost instead of adding its turn to this one.
        b_->Back(true);
        run_frames(1);
    }
}

TEST_F(BuilderTest, AnAxisOtherThanTheThreeDoesNothing) {
    start();
    const glm::quat before = b_->demoPlace->transform().rotation();
    // Covers one below the valid range 0 to 2, one just above it and one far outside. None may
    // turn the ghost or raise a flag.
    for (int ax : {-1, 3, 90}) b_->RotateByAxis(ax);
    EXPECT_EQ(b_->demoPlace->transform().rotation(), before);
    EXPECT_FALSE(b_->uperrt || b_->sidrt || b_->cicrot);
}

// Saving reads the block's transform at that moment, so the position set by hand is what gets
// stored, in tenths. 1.25 becomes 12.5 and is written as 12, while -3.75 becomes -37.5 and is
// written as -38: ties go to the even number. The height 10.5 is 105, and 0/0/0/100 is the
// rotation of an unturned block.
TEST_F(BuilderTest, SavingRightAfterPlacingWritesEveryBlockInTheRecordFormat) {
    start();
    b_->TypeChange(true);
    b_->TypeChange(true);
    // Five steps from material 0 reach 5, the second field of the record and the whole text of the
    // material key.
    for (int i = 0; i < 5; ++i) b_->MaterialChange(true);
    eng::Object* block = place_at(0, 0);
    ASSERT_NE(block, nullptr);
    // The guard must still be there for the test to mean anything: a block saved within its guard
    // time has to appear in the record too.
    ASSERT_NE(block->get_component<game::Cube>(), nullptr) << "still under its spawn guard";
    block->transform().set_position({1.25f, 10.5f, -3.75f});
    b_->SaveMap();
    EXPECT_EQ(stored_map(0), "2/5/12/105/-38/0/0/0/100|");
    EXPECT_EQ(engine().store().GetString(game::mat_key(0)), "5/");
    EXPECT_TRUE(b_->saved);
}

// Both keys must exist with empty text. An unwritten key would come back as "<absent>" and fail
// here.
TEST_F(BuilderTest, AnEmptyLevelSavesAsEmptyTextUnderBothKeys) {
    start();
    b_->SaveMap();
    EXPECT_EQ(stored_map(0), "");
    EXPECT_EQ(engine().store().GetString(game::mat_key(0), "<absent>"), "");
}

// A test play goes through the scratch slot, so the edit level returns with the rounding of the
// record format: x 1.25 is stored as 12 and comes back as 1.2, z -3.75 as -38 and comes back as
// -3.8.
TEST_F(BuilderTest, ATestPlayComesBackAsTheScratchSlotHoldsIt) {
    start();
    eng::Object* block = place_at(0, 0);
    ASSERT_NE(block, nullptr);
    block->transform().set_position({1.25f, 11, -3.75f});
    b_->Play();
    EXPECT_EQ(stored_map(game::kScratchSlot), "0/0/12/110/-38/0/0/0/100|");
    EXPECT_FALSE(b_->saved) << "the scratch slot is no save of the player's";
    ASSERT_EQ(walls().size(), 1u) << "the edit block is gone at once, the playable one stands";
    // Buildpref tells an edit block from a playable one, since both carry the tag "wall".
    EXPECT_EQ(walls()[0]->get_component<game::Buildpref>(), nullptr);
    // The playable block stands at the exact position, not the rounded one; only the way back into
    // the editor goes through the stored tenths.
    EXPECT_EQ(walls()[0]->transform().position(), glm::vec3(1.25f, 11, -3.75f));
    EXPECT_FALSE(b_->enabled());
    run_game_seconds(1);

    start();
    const auto back = walls();
    ASSERT_EQ(back.size(), 1u) << "the tested blocks are cleared";
    ASSERT_NE(back[0]->get_component<game::Buildpref>(), nullptr);
    EXPECT_NEAR(back[0]->transform().position().x, 1.2f, 1e-5f);
    EXPECT_NEAR(back[0]->transform().position().z, -3.8f, 1e-5f);
    // The counter is set again from what was loaded, so the placement before the test play is not
    // counted twice.
    EXPECT_EQ(b_->objCounter, 1);
}

// Both fragments touch the same guarded block in one physics step, before its removal can take
// effect. The block may report its loss only once, taking the counter from 2 to 1 and not to 0.
TEST_F(BuilderTest, TwoFragmentsInOneStepLowerTheCounterOnce) {
    start();
    place_at(0, 0);
    place_at(5, 0);
    ASSERT_EQ(b_->objCounter, 2);
    // Two fragments land in the first block before its guard ends.
    for (float dx : {-0.2f, 0.2f}) {
        eng::Object* f = scene().create_object("Fragment");
        f->set_tag("Debries");
        f->transform().set_position({dx, 10, 0});
        // Gravity is off so that the fragments stay at the block's height. At x -0.2 and 0.2 with
        // size 0.3 they fit inside the block without touching each other.
        f->add_component<eng::Rigidbody>()->set_use_gravity(false);
        f->add_component<eng::BoxCollider>()->set_size(glm::vec3(0.3f));
    }
    run_physics_steps(2);
    EXPECT_EQ(b_->objCounter, 1);
    ASSERT_EQ(walls().size(), 1u);
    EXPECT_EQ(walls()[0]->transform().position().x, 5);
}

// The Cube component is the guard. Once it is gone, after 0.3 real seconds here, the same overlap
// that destroys a fresh block changes neither the scene nor the counter.
TEST_F(BuilderTest, AfterItsGuardTimeABlockStandsFragmentsOut) {
    start();
    place_at(0, 0);
    run_real_seconds(0.3);
    EXPECT_EQ(walls()[0]->get_component<game::Cube>(), nullptr);
    eng::Object* f = scene().create_object("Fragment");
    f->set_tag("Debries");
    f->transform().set_position({0, 10, 0});
    f->add_component<eng::Rigidbody>()->set_use_gravity(false);
    f->add_component<eng::BoxCollider>()->set_size(glm::vec3(0.3f));
    run_physics_steps(2);
    EXPECT_EQ(walls().size(), 1u);
    EXPECT_EQ(b_->objCounter, 1);
}

// The ray hits the attach face, which has its own tag "Build", so the editor has to find the block
// that owns it. Destroying just the hit object would leave a block standing without a face.
TEST_F(BuilderTest, DeletingThroughAnAttachFaceRemovesTheWholeBlock) {
    start();
    place_at(0, 0);
    place_at(3, 0);
    run_physics_steps(1);
    // From the side, level with the block's middle: the ray meets its -x face first.
    aim({-6, 10.25f, 0}, {0, 10.25f, 0});
    b_->DeleteBox();
    ASSERT_NE(b_->last_hit().gameObject, nullptr);
    EXPECT_EQ(b_->last_hit().gameObject->tag(), "Build");
    ASSERT_EQ(walls().size(), 1u);
    EXPECT_EQ(walls()[0]->transform().position().x, 3);
    EXPECT_EQ(b_->objCounter, 1);
    EXPECT_FALSE(b_->saved);
}

TEST_F(BuilderTest, AimedAtAnAttachFaceTheNextBlockGoesToItsMark) {
    start();
    place_at(0, 0);
    run_physics_steps(1);
    aim({0, 30, 0}, {0, 0, 0});
    run_frames(1);
    // Checks that the ray really met the top face; otherwise the height of 11 below could come
    // from another rule.
    EXPECT_EQ(b_->last_hit().gameObject->name(), "Face +y");
    b_->SpawnBox();
    ASSERT_EQ(walls().size(), 2u);
    // One cube height above the first block at 10, with x and z taken from the face and not from
    // the rounded hit point.
    EXPECT_EQ(walls()[1]->transform().position(), glm::vec3(0, 11, 0));
}

// With unsaved edits, loading, restarting and leaving only raise a question and touch no block.
// KeepEditing closes it, and GoMapChange carries out the load that was asked for.
TEST_F(BuilderTest, LoadingAndRestartingAskFirstWhenEditsWouldBeLost) {
    start();
    place_at(0, 0);
    b_->SaveMap();
    place_at(4, 0);
    ASSERT_FALSE(b_->saved);

    b_->LoadWant();
    EXPECT_TRUE(shown("Not saved"));
    EXPECT_EQ(walls().size(), 2u);
    b_->KeepEditing();
    EXPECT_FALSE(shown("Not saved"));

    // The pause menu's map entry while editing.
    b_->BuildStart();
    EXPECT_TRUE(shown("Not saved"));
    EXPECT_EQ(walls().size(), 2u);
    EXPECT_TRUE(b_->editing());

    // Passing false asks before leaving and uses a question of its own, so editing goes on until
    // an answer comes.
    b_->Back(false);
    EXPECT_TRUE(shown("Not saved back"));
    EXPECT_TRUE(b_->editing());

    // Discarding after the load question loads the slot as saved.
    b_->LoadWant();
    b_->GoMapChange();
    EXPECT_FALSE(shown("Not saved"));
    // The block at x 4 was never saved, so only the one at x 0 returns.
    ASSERT_EQ(walls().size(), 1u);
    EXPECT_EQ(walls()[0]->transform().position().x, 0);
    // The saved mark comes some time after the blocks do, so it is read only after a wait.
    run_real_seconds(0.5);
    EXPECT_TRUE(b_->saved);
}

// A load marks the level as saved after a delay. A block placed within that delay makes the level
// differ from the slot, so the late mark must not wipe out the change; the star in the slot label
// stays with it.
TEST_F(BuilderTest, ALoadMarksSavedOnlyIfNothingChangedDuringItsWait) {
    start();
    place_at(0, 0);
    b_->SaveMap();
    run_real_seconds(1.2);
    b_->LoadMap();
    place_at(2, 0);
    run_real_seconds(0.6);
    EXPECT_FALSE(b_->saved);
    EXPECT_NE(scene().find_path("/Editor panel/Top bar/Slots/Slot")->get_component<eng::Text>()->text.find('*'),
              std::string::npos);

    b_->SaveMap();
    b_->LoadMap();
    run_real_seconds(0.6);
    EXPECT_TRUE(b_->saved);
    // The label counts slots from 1 while curMap counts from 0, and a saved level has no star.
    EXPECT_EQ(scene().find_path("/Editor panel/Top bar/Slots/Slot")->get_component<eng::Text>()->text, "1/30");
}

TEST_F(BuilderTest, SlotsWrapAtBothEndsAndAJunkSlotLoadsItsGoodRecords) {
    // Of the four records, "junk" cannot be read and type 9 is outside the four types of the
    // fixture. The first and the last are good, so two blocks are made.
    engine().store().SetString(game::map_key(29), "0/1/0/110/0/0/0/0/100|junk|9/0/0/110/0/0/0/0/100|1/0/30/110/0/0/0/0/100|");
    start();
    // Stepping back from slot 0 wraps to 29, the last of the 30.
    b_->MapChangeWant(false);
    EXPECT_EQ(b_->curMap, 29);
    EXPECT_EQ(scene().find_path("/Editor panel/Top bar/Slots/Slot")->get_component<eng::Text>()->text, "30/30");
    EXPECT_EQ(walls().size(), 2u);
    EXPECT_EQ(b_->objCounter, 2) << "the blocks made, not the records stored";
    // Lets the load finish and mark the level as saved; an unsaved level would answer the next
    // slot change with a question instead of switching.
    run_real_seconds(0.5);
    b_->MapChangeWant(true);
    EXPECT_EQ(b_->curMap, 0);
    EXPECT_EQ(walls().size(), 0u);
}

// Smart placement on a placed block's attach face, for neighbours of other sizes and turns.
class BuilderOnFaces : public BuilderTest {
protected:
    // The fixture fills indices 0 to 3, so the pillar appended below gets 4. A type added to the
    // base list moves it, and this number has to move along.
    static constexpr int kPillar = 4;
    BuilderOnFaces() {
        // Copies the cube's entry and replaces just its edit template, leaving the shared cube
        // entry as it was.
        game::BuildObject pillar = b_->block[0];
        pillar.edit_template = engine().templates().get("templates/editor/pillar.json");
        b_->block.push_back(pillar);
    }
    // The type `type` turned once about `ax` (none when -1), from upright.
    void hold(int type, int ax) {
        // Three more quarter turns about the last axis stand the ghost upright again.
        for (int i = 0; turned_ax_ >= 0 && i < 3; ++i) b_->RotateByAxis(turned_ax_);
        while (b_->curType != type) b_->TypeChange(true);
        // Stored even when it is -1, so that the next call knows there is no turn to take back.
        turned_ax_ = ax;
        if (ax >= 0) b_->RotateByAxis(ax);
    }
    // The axis of the ghost's current turn, or -1 when upright. It is kept between cases because
    // Clear empties the level but is not relied on to stand the ghost up.
    int turned_ax_ = -1;
    struct Box {
        glm::vec3 lo, hi;
    };
    // World bounds of a block from its centre, scale and turn. An unturned scale of {2, 1, 1} at
    // {0, 10, 0} gives lo {-1, 9.5, -0.5} and hi {1, 10.5, 0.5}. It holds for blocks whose scale
    // is their size and whose turns are quarter turns.
    static Box box_of(const eng::Object* o) {
        const glm::vec3 c = o->transform().position();
        const glm::vec3 half = game::turned_extents(o->transform().local_scale(), o->transform().rotation()) / 2.f;
        return {c - half, c + half};
    }
};

// Each case places a base, aims at its centre from ten units out so the ray meets the face on that
// side, and places the second block there. The check uses bounds and not fixed positions, so one
// test fits every pair of sizes and turns.
TEST_F(BuilderOnFaces, ABlockOnAFaceTouchesItWhateverItsSizeOrTurn) {
    const int cube = 0, half = 1, plank = kPlank, beam = 3, pillar = kPillar;
    struct Case {
        const char* name;
        int base, base_ax;  // the block placed first, and its turn (-1: upright)
        int top, top_ax;    // the block placed on its face
        glm::vec3 from;     // where the ray comes from, as a direction from the first block
    } cases[] = {
        {"plank on a cube", cube, -1, plank, -1, {0, 1, 0}},
        {"cube on a plank", plank, -1, cube, -1, {0, 1, 0}},
        {"pillar on a half", half, -1, pillar, -1, {0, 1, 0}},
        {"half on a pillar", pillar, -1, half, -1, {0, 1, 0}},
        {"cube on a pillar turned about its forward axis", pillar, 0, cube, -1, {0, 1, 0}},
        {"plank on its side beside an upright plank", plank, -1, plank, 0, {1, 0, 0}},
        {"cube beside a plank turned about its right axis", plank, 1, cube, -1, {0, 0, 1}},
        {"plank turned about its up axis beside a cube", cube, -1, plank, 2, {1, 0, 0}},
        {"half beside a beam turned about its up axis", beam, 2, half, -1, {-1, 0, 0}},
        {"pillar turned about its right axis on a beam turned about its forward axis", beam, 0, pillar, 1, {0, 1, 0}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b_->Clear();
        hold(c.base, c.base_ax);
        eng::Object* base = place_at(0, 0);
        ASSERT_TRUE(base);
        run_physics_steps(1);
        hold(c.top, c.top_ax);
        const glm::vec3 centre = base->transform().position();
        aim(centre + c.from * 10.f, centre);
        run_frames(1);
        b_->SpawnBox();
        const auto now = walls();
        ASSERT_EQ(now.size(), 2u) << "placed";
        const Box lo = box_of(base), hi = box_of(now.back());
        // On the axis of the ray the two bounds must meet: a cube spanning 9.5 to 10.5 needs the
        // next block to begin at 10.5. On the other two axes they must overlap by more than 0.1,
        // or the blocks would merely share a plane without standing against each other.
        for (int a = 0; a < 3; ++a) {
            if (c.from[a] > 0) EXPECT_NEAR(hi.lo[a], lo.hi[a], 1e-4) << "touches the face, axis " << a;
            else if (c.from[a] < 0) EXPECT_NEAR(hi.hi[a], lo.lo[a], 1e-4) << "touches the face, axis " << a;
            else EXPECT_GT(std::min(hi.hi[a], lo.hi[a]) - std::max(hi.lo[a], lo.lo[a]), 0.1f) << "beside it, axis " << a;
        }
    }
}

// The store keeps the choice reversed: the key exists while smart placement is off and is deleted
// when it is on, so a new player without the key starts in smart mode. The panel toggle and a
// direct call must both keep it in step.
TEST_F(BuilderTest, SimpleModeShowsItsOffsetsAndIsRemembered) {
    start();
    eng::Object* offsets = scene().find_path("/Editor panel/Offsets");
    EXPECT_FALSE(offsets->active_self());
    scene().find_path("/Editor panel/Bottom bar/Smart")->get_component<eng::Toggle>()->set_is_on(false);
    EXPECT_FALSE(b_->smartBuilder);
    EXPECT_TRUE(offsets->active_self());
    EXPECT_TRUE(engine().store().HasKey("NoSmartBuilder"));
    b_->SmartBuilder(true);
    EXPECT_FALSE(engine().store().HasKey("NoSmartBuilder"));
}

TEST_F(BuilderTest, BackLeavesTheFirstHiddenObjectHiddenAndTheNextStartLoadsTheSlot) {
    eng::Object* first = scene().create_object("First");
    eng::Object* second = scene().create_object("Second");
    // The editor hides these objects while editing. On leaving it shows them again except the
    // first, so the order of the list matters.
    b_->unBuild = {first, second};
    start();
    EXPECT_FALSE(first->active_self());
    EXPECT_FALSE(second->active_self());
    place_at(0, 0);
    b_->SaveMap();
    place_at(3, 0);
    // Passing true leaves at once, dropping the block at x 3 that was placed after the save.
    b_->Back(true);
    EXPECT_FALSE(first->active_self());
    EXPECT_TRUE(second->active_self());
    EXPECT_FALSE(b_->demoPlace);
    EXPECT_EQ(walls().size(), 0u);
    run_frames(1);
    start();
    EXPECT_EQ(walls().size(), 1u) << "slot 1 as saved, without the discarded block";
}

}  // namespace

namespace {

using game::Builder;

// Adds nothing to the fixture; the name only sets the tests for undo, mirror and share codes apart
// in the results.
class BuilderExtras : public BuilderTest {};

// The steps are: place at 0, place at 3, delete the one at 0. Undo takes them back newest first,
// so the first call restores the deleted block and the second removes the one at 3, leaving x 0.
TEST_F(BuilderExtras, UndoAndRedoTakeBackPlacementsAndDeletionsUntilALoad) {
    start();
    place_at(0, 0);
    place_at(3, 0);
    run_physics_steps(1);
    aim({-6, 10.25f, 0}, {0, 10.25f, 0});
    b_->DeleteBox();
    ASSERT_EQ(walls().size(), 1u);

    b_->Undo();
    EXPECT_EQ(walls().size(), 2u) << "the deleted block is back";
    b_->Undo();
    ASSERT_EQ(walls().size(), 1u) << "the second placement is taken back";
    EXPECT_EQ(walls()[0]->transform().position().x, 0);
    b_->Redo();
    EXPECT_EQ(walls().size(), 2u);
    EXPECT_EQ(b_->objCounter, 2);
    EXPECT_FALSE(b_->saved);

    // Loading replaces the blocks that the history refers to, so both directions are emptied and
    // the Undo after it must change nothing.
    b_->SaveMap();
    b_->LoadMap();
    EXPECT_FALSE(b_->history().can_undo());
    EXPECT_FALSE(b_->history().can_redo());
    b_->Undo();
    EXPECT_EQ(walls().size(), 2u);
}

// The mirror plane is x = 0, so a block at {2, 10, 1} gets a twin at {-2, 10, 1}. Deleting either
// one removes the pair; here the ray is aimed at the twin.
TEST_F(BuilderExtras, TheMirrorPlacesAndDeletesATwinAcrossTheCentrePlane) {
    start();
    scene().find_path("/Editor panel/Top bar/Mirror")->get_component<eng::Toggle>()->set_is_on(true);
    ASSERT_TRUE(b_->mirrored());
    place_at(2, 1);
    ASSERT_EQ(walls().size(), 2u);
    EXPECT_EQ(walls()[1]->transform().position(), glm::vec3(-2, 10, 1));
    EXPECT_EQ(b_->objCounter, 2);
    // At x 0 the twin would land in the same place, so a single block is made and counted once.
    place_at(0, 4);
    EXPECT_EQ(walls().size(), 3u) << "a block on the plane is its own twin";

    run_physics_steps(1);
    aim({-2, 30, 1}, {-2, 0, 1});
    b_->DeleteBox();
    EXPECT_EQ(walls().size(), 1u);
    EXPECT_EQ(b_->objCounter, 1);
}

// A mirrored edit is one step of the history although it changes two blocks. The counter follows
// with it, from 3 to 1 on Undo and back to 3 on Redo.
TEST_F(BuilderExtras, OneUndoTakesBackAMirroredPlacementWithItsTwin) {
    start();
    b_->Mirror(true);
    place_at(0, 4);
    place_at(2, 1);
    ASSERT_EQ(walls().size(), 3u);
    b_->Undo();
    ASSERT_EQ(walls().size(), 1u) << "the block and its twin together";
    EXPECT_EQ(walls()[0]->transform().position().x, 0);
    EXPECT_EQ(b_->objCounter, 1);
    b_->Redo();
    EXPECT_EQ(walls().size(), 3u);
    EXPECT_EQ(b_->objCounter, 3);

    run_physics_steps(1);
    aim({-2, 30, 1}, {-2, 0, 1});
    b_->DeleteBox();
    ASSERT_EQ(walls().size(), 1u);
    b_->Undo();
    EXPECT_EQ(walls().size(), 3u) << "both deleted blocks come back";
}

TEST_F(BuilderExtras, AShareCodeCarriesTheLayoutToAnotherSlotAndADamagedOneIsRefused) {
    start();
    b_->MaterialChange(true);
    place_at(1, 0);
    place_at(-3, 2);
    b_->CopyCode();
    const std::string code = engine().clipboard().text();
    EXPECT_EQ(code.rfind("RUBBLE1:", 0), 0u) << code;

    b_->MapChangeWant(true);
    // The placed blocks were never saved, so the slot change waits for an answer; this call gives
    // them up and moves on to slot 1.
    b_->GoMapChange();
    ASSERT_EQ(b_->curMap, 1);
    ASSERT_TRUE(walls().empty());
    run_real_seconds(0.5);
    b_->PasteCode();
    ASSERT_EQ(walls().size(), 2u);
    EXPECT_FALSE(b_->saved) << "kept only once saved";
    b_->SaveMap();
    // Both blocks arrive with material 1 and their positions in tenths: x -3 is -30, height 10 is
    // 100 and z 2 is 20.
    EXPECT_EQ(stored_map(1), "0/1/10/100/0/0/0/0/100|0/1/-30/100/20/0/0/0/100|");

    // One character changed: nothing in the level or the store moves, and the player is told.
    std::string damaged = code;
    // Chooses between two letters so that the character differs from the original whatever it was;
    // writing a fixed 'A' could leave the code intact.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    engine().clipboard().set_text(damaged);
    // Gives the level an unsaved edit, so the refusal is shown to keep that edit and to raise no
    // question about it.
    place_at(5, 5);
    b_->PasteCode();
    EXPECT_EQ(walls().size(), 3u);
    EXPECT_FALSE(shown("Not saved"));
    const auto* status = scene().find_path("/Editor panel/Status/Label")->get_component<eng::Text>();
    EXPECT_TRUE(scene().find_path("/Editor panel/Status")->active_self());
    EXPECT_EQ(status->text, game::read_share_code(damaged).error);
    EXPECT_EQ(stored_map(1), "0/1/10/100/0/0/0/0/100|0/1/-30/100/20/0/0/0/100|");
}

}  // namespace
