// The map catalogue in the first level: the catalogue it reads, craters set aside and brought
// back through the viewer, the pause menu inside the viewer, and the level boundary.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/store.h"
#include "engine/terrain/terrain.h"
#include "engine/ui/widgets.h"
#include "game/destruction/TerrainController.h"
#include "game/maps/Mapper.h"
#include "game/settings/scenesettings.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/map_welds.h"
#include "tests/support/game/settings_record.h"

namespace {

using eng::ControlScheme;
using game::Mapper;
using game::scenesettings;

// These tests load real level scenes and reach the catalogue through the static Mapper::M, which
// is set once a level has started. Anything a test wants in the store has to be written before
// start().
class MapLevel : public test::GameSceneFixture {
protected:
    MapLevel() { test::reset_settings_record(); }
    ~MapLevel() override { test::reset_settings_record(); }

    // The control scheme and the store are set before the scene loads, so the level starts with
    // them in place. The function returns void because the ASSERT at its end requires that.
    void start(ControlScheme scheme = ControlScheme::Touch, const std::string& level = "scenes/level1.json") {
        eng::apply_control_scheme(engine().input(), scheme);
        engine().store().SetInt("Tut", 1);
        load_scene(level);
        run_frames(2);
        ASSERT_TRUE(Mapper::M);
    }
    Mapper& maps() { return *Mapper::M; }
    // Counts children whether switched on or off, and gives 0 for no map.
    int blocks_in(const eng::Object* map) { return map ? map->transform().child_count() : 0; }
    // Root objects whose children are blocks.
    int map_objects() {
        int n = 0;
        for (const eng::Object* o : scene().roots())
            if (o->transform().child_count() > 0 && o->transform().child(0)->object()->compare_tag("wall")) ++n;
        return n;
    }
    // Press and release fall in separate frames, so a second call is seen as a new press and not
    // as a key still held.
    void escape() {
        engine().input().key_event("escape", true);
        run_frames(1);
        engine().input().key_event("escape", false);
        run_frames(1);
    }
    // Reads the whole height grid, so comparing two results covers each sample of the terrain and
    // not just the dug spot.
    std::vector<float> heights(eng::Terrain& t) { return t.GetHeights(0, 0, t.resolution(), t.resolution()); }
};

TEST_F(MapLevel, EachLevelsOwnBuildingIsTheFirstMapAndTheOnlyOneAtStart) {
    struct Case {
        const char* level;
        const char* pack;
        const char* map;
        int terrain;  // the terrain the level starts on, shown by the viewer's list
    } cases[] = {{"scenes/level1.json", "Houses", "House", 0}, {"scenes/level2.json", "Towers", "Valley tower", 1}};
    for (const Case& c : cases)
        for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
            // Each level runs under both control schemes, four runs in one test, so the trace is
            // needed to tell which one failed.
            SCOPED_TRACE(std::string(c.level) + " " + eng::control_scheme_name(scheme));
            start(scheme, c.level);
            ASSERT_GE(maps().packs.size(), 4u);
            EXPECT_EQ(maps().packs[0].packName, c.pack);
            EXPECT_EQ(maps().packs[0].name[0], c.map);
            EXPECT_GE(maps().packs[0].count(), 6) << "the level's own and the generated ones";
            ASSERT_TRUE(maps().cmap);
            EXPECT_EQ(maps().cmap->transform().position(), eng::vec3(0, 10, 0));
            // The other catalogue entries are still templates, so a single map object stands in
            // the scene however many packs there are.
            EXPECT_EQ(map_objects(), 1);
            ASSERT_TRUE(maps().tc);
            // The same index names the terrain object and the dropdown entry: level 2 starts on 1,
            // so both must point at the second terrain.
            EXPECT_EQ(maps().tc->object(), maps().terrainsObj[static_cast<size_t>(c.terrain)].get());
            EXPECT_EQ(maps().terrainTypeDD->value(), c.terrain);
            maps().MapViewer();
            EXPECT_TRUE(maps().backBut->active_self()) << "back is offered on the terrain played";
        }
}

TEST_F(MapLevel, ThePanelShowsOnePackButtonPerPackAndBrowsesGeneratedMaps) {
    start();
    eng::Object* panel = maps().MapUI.get();
    ASSERT_TRUE(panel);
    const eng::Object* row = nullptr;
    for (const eng::Object* o : scene().objects())
        if (o->name() == "Packs" && o->transform().is_child_of(&panel->transform())) row = o;
    ASSERT_TRUE(row);
    for (int i = 0; i < row->transform().child_count(); ++i) {
        const eng::Object* b = row->transform().child(i)->object();
        // Button i stands for pack i. The bound is checked before the pack is read, so a surplus
        // button ends the test instead of indexing past the end.
        ASSERT_LT(static_cast<size_t>(i), maps().packs.size());
        EXPECT_EQ(b->get_component_in_children<eng::Text>(true)->text, maps().packs[static_cast<size_t>(i)].packName);
    }
    maps().MapViewer();
    EXPECT_TRUE(panel->active_self());
    // The panel's own buttons reach the catalogue.
    row->transform().child(3)->object()->get_component<eng::Button>()->onClick.invoke();
    run_frames(2);  // the click's frame builds nothing
    EXPECT_EQ(maps().cpack, 3);
    EXPECT_EQ(maps().mapT->text, "1/" + std::to_string(maps().packs[3].count()));
    EXPECT_GT(blocks_in(maps().cmap.get()), 100);
    EXPECT_EQ(maps().name_text->text, maps().packs[3].name[0]);
}

TEST_F(MapLevel, CratersAndTheDamagedMapComeBackThroughTheViewer) {
    start();
    game::TerrainController* tc = maps().tc.get();
    ASSERT_TRUE(tc);
    eng::Terrain* ter = tc->object()->get_component<eng::Terrain>();
    const std::vector<float> fresh = heights(*ter);
    tc->Modify(10, -20, 400, 6, -1);
    const std::vector<float> dug = heights(*ter);
    // If the call had changed nothing, the later comparisons with fresh and dug would prove
    // nothing, so the test stops here.
    ASSERT_NE(dug, fresh);
    eng::Object* played = maps().cmap.get();
    // The name is copied because the block itself is destroyed on the next line. Once it is gone,
    // child 0 is another block, and the check at the end relies on the two names differing.
    const std::string first_block = played->transform().child(0)->object()->name();
    scene().destroy(played->transform().child(0)->object());
    run_frames(1);

    maps().MapViewer();
    run_frames(1);
    // Heights and map are set aside together: the viewer shows untouched ground with a new map,
    // and Back must return the dug ground with the very object that was damaged.
    EXPECT_EQ(heights(*ter), fresh) << "the viewer shows the start heights";
    EXPECT_NE(maps().cmap.get(), played);
    maps().Back();
    run_frames(1);
    EXPECT_EQ(heights(*ter), dug);
    EXPECT_EQ(maps().cmap.get(), played);
    EXPECT_NE(played->transform().child(0)->object()->name(), first_block) << "the removed block stays removed";
}

TEST_F(MapLevel, ASpeedOfPointSevenSurvivesAPauseInsideTheViewer) {
    // Stored before start(), so the level begins at this speed.
    engine().store().SetFloat("GameSpeed", 0.7f);
    start();
    escape();
    game::PauseMenu* pm = game::PauseMenu::PM;
    ASSERT_TRUE(pm);
    pm->Maps();
    run_frames(1);
    ASSERT_TRUE(maps().inuse);
    maps().MapSwitch(true);
    // The viewer runs at 1, and the pause that follows is opened on top of it. If the menu took
    // its speed from the running scale it would pick up 1 and lose the player's 0.7.
    EXPECT_FLOAT_EQ(eng::time().scale(), 1);
    escape();
    EXPECT_FLOAT_EQ(pm->gams, 0.7f);
    escape();
    // Closing the menu must not write the viewer's speed to the store either; Play then brings the
    // running scale back to 0.7.
    EXPECT_FLOAT_EQ(engine().store().GetFloat("GameSpeed"), 0.7f);
    maps().Play();
    run_frames(1);
    EXPECT_FLOAT_EQ(scenesettings::rate, 0.7f);
    EXPECT_FLOAT_EQ(eng::time().scale(), 0.7f);
}

TEST_F(MapLevel, TheViewerTakesTheDesktopPointerAndPlayPutsTheRigBack) {
    start(ControlScheme::Desktop);
    eng::Object* rig = maps().player();
    ASSERT_TRUE(rig->get_component<eng::Rigidbody>());
    // The rig is moved away from its start first, otherwise going to stpos and coming back could
    // not be told apart from not moving at all.
    rig->transform().set_position({5, 11, -30});
    run_frames(1);
    maps().MapViewer();
    run_frames(1);
    EXPECT_FALSE(engine().input().cursor_locked());
    EXPECT_EQ(rig->transform().position(), maps().stpos);
    maps().Play();
    run_frames(1);
    // The rig has a rigidbody and a frame has run since Play, so the place is compared with a
    // margin of 0.2 and not exactly.
    EXPECT_NEAR(glm::length(rig->transform().position() - eng::vec3(5, 11, -30)), 0, 0.2f);
}

TEST_F(MapLevel, OnEitherLevelsTerrainTheViewerWeldsWhatFirstContactsWeld) {
    for (const char* level : {"scenes/level1.json", "scenes/level2.json"}) {
        SCOPED_TRACE(level);
        start(ControlScheme::Touch, level);
        maps().MapViewer();
        // The pack is looked up by name because the levels have different catalogues, so its index
        // need not be the same in both.
        int pack = -1;
        for (size_t p = 0; p < maps().packs.size(); ++p)
            if (maps().packs[p].packName == "Walls and bridges") pack = static_cast<int>(p);
        ASSERT_GE(pack, 0);
        maps().SwitchPack(pack);
        // Ten frames give the build time to finish before its welds are read.
        run_frames(10);
        eng::Object* viewed = maps().cmap.get();
        ASSERT_TRUE(viewed);
        const test::Welds viewer = test::welds_of(*viewed);
        const auto on_ground = std::count_if(viewer.pairs.begin(), viewer.pairs.end(), [](const std::string& w) {
            return w.ends_with(" > ground");
        });
        // Makes sure the map really welds to the terrain; without such welds the comparison below
        // would say nothing about uneven ground.
        EXPECT_GT(on_ground, 0) << "its lowest course holds to the terrain";
        // Hiding takes effect at once and destroying after the frame. The viewed map must be gone
        // before the whole one is placed at the same spot, or the two would touch.
        viewed->set_active(false);
        scene().destroy(viewed);
        run_frames(1);
        eng::Object* whole = scene().instantiate(*maps().packs[static_cast<size_t>(pack)].scene[0], eng::vec3(0, 10, 0),
                                                 eng::quat(1, 0, 0, 0));
        run_physics_steps(1);
        const test::Welds contacts = test::welds_of(*whole);
        // The difference is taken both ways, so a failure lists the extra welds and tells which
        // method made them.
        EXPECT_EQ(test::only_in(viewer, contacts), "") << "welded by the viewer alone";
        EXPECT_EQ(test::only_in(contacts, viewer), "") << "welded by contacts alone";
        EXPECT_EQ(viewer.off_rule, 0);
    }
}

TEST_F(MapLevel, TheStoredTerrainTypeChoosesTheTerrainPlayedFirst) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        // The level must find the choice in the store when it loads, so it is written before
        // start().
        engine().store().SetInt("TerrainType", stored);
        start();
        ASSERT_EQ(maps().terrainsObj.size(), 2u);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(maps().terrainsObj[static_cast<size_t>(i)]->active_self(), i == stored);
        ASSERT_TRUE(maps().tc);
        EXPECT_EQ(maps().tc->object(), maps().terrainsObj[static_cast<size_t>(stored)].get());
        maps().MapViewer();
        // Goes to the other terrain and returns, for stored 0 through 1 and back to 0. The button
        // must come back, which shows that the stored terrain was recorded as the one played.
        maps().SetTerrainTo(1 - stored);
        maps().SetTerrainTo(stored);
        EXPECT_TRUE(maps().backBut->active_self()) << "back is offered on the terrain played first";
    }
}

TEST_F(MapLevel, OpeningTheViewerClearsChargesAndExplosionsWithEitherRig) {
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        SCOPED_TRACE(eng::control_scheme_name(scheme));
        start(scheme);
        // References are kept instead of plain pointers because they turn false once their object
        // is destroyed, which is what the last loop tests.
        std::vector<eng::Ref<eng::Object>> left;
        for (const char* tag : {"Rocket", "Explosion"}) {
            eng::Object* o = scene().create_object(tag);
            o->set_tag(tag);
            o->transform().set_position({0, 30, 0});
            left.emplace_back(o);
        }
        maps().MapViewer();
        run_frames(1);
        for (const auto& o : left) EXPECT_FALSE(o);
    }
}

struct StrayCase {
    const char* what;
    const char* tag;
};

TEST_F(MapLevel, TheBoundaryPutsTheDesktopPlayerBackAndRemovesStrays) {
    start(ControlScheme::Desktop);
    eng::Object* rig = maps().player();
    // Entry i here belongs to made[i] below; the text serves both as the object's name and as the
    // failure message.
    const StrayCase strays[] = {{"a fragment", "Debries"}, {"a charge", "Rocket"}};
    std::vector<eng::Ref<eng::Object>> made;
    for (const StrayCase& c : strays) {
        eng::Object* o = scene().create_object(c.what);
        o->set_tag(c.tag);
        // The strays are set 5 apart along x, at 0 and 5, so that they do not start inside each
        // other.
        o->transform().set_position({static_cast<float>(made.size()) * 5, -38, 0});
        o->add_component<eng::BoxCollider>();
        o->add_component<eng::Rigidbody>();
        made.emplace_back(o);
    }
    rig->transform().set_position({0, -36, 0});
    // The boundary is found through physics, so fixed steps have to run before anything happens;
    // the frame after them completes the removals.
    run_physics_steps(3);
    run_frames(1);
    // The way back leads to (25, 60, 25). The margin of 1 leaves room for movement in the steps
    // that run after the player is put there.
    EXPECT_NEAR(glm::length(rig->transform().position() - eng::vec3(25, 60, 25)), 0, 1.0f);
    EXPECT_TRUE(rig->active_self());
    for (size_t i = 0; i < made.size(); ++i) EXPECT_FALSE(made[i]) << strays[i].what;
}

// The touch player flies the camera object itself: its small kinematic trigger is what the
// boundary catches, and it pushes nothing it passes through.
TEST_F(MapLevel, TheBoundaryPutsTheTouchPlayerBackAndTheViewPushesNoBlock) {
    start(ControlScheme::Touch);
    eng::Object* view = maps().player();
    ASSERT_TRUE(view->compare_tag("Player"));
    eng::Object* block = scene().create_object("Block");
    block->set_tag("wall");
    block->transform().set_position({40, 30, 40});
    block->add_component<eng::BoxCollider>();
    auto* body = block->add_component<eng::Rigidbody>();
    // Without gravity the block has no reason to move by itself, so any shift or speed must come
    // from the view passing through.
    body->set_use_gravity(false);
    // Through a free block: it stays where it was.
    for (float x : {38.f, 39.f, 40.f, 41.f, 42.f}) {
        // The view moves in steps of 1 from x 38 to 42, with the block centred at 40, and a
        // physics step at each stop gives a contact the chance to push.
        view->transform().set_position({x, 30, 40});
        run_physics_steps(1);
    }
    EXPECT_LT(glm::length(block->transform().position() - eng::vec3(40, 30, 40)), 1e-4f);
    EXPECT_LT(glm::length(body->velocity()), 1e-4f);

    // Three ways out of the level: below it, past its side at x 265, and above it at y 395. Each
    // must lead back to the same place.
    for (const eng::vec3 out : {eng::vec3(0, -36, 0), eng::vec3(265, 50, 0), eng::vec3(0, 395, 0)}) {
        view->transform().set_position(out);
        run_physics_steps(3);
        run_frames(1);
        EXPECT_NEAR(glm::length(view->transform().position() - eng::vec3(25, 60, 25)), 0, 1.0f) << out.x << " " << out.y;
        EXPECT_TRUE(view->active_self());
        EXPECT_TRUE(scene().find_path("/Touch player/View")) << "the view is kept";
    }
}

// The viewer builds a large map a share of blocks a frame; whatever the player does meanwhile
// leaves one whole map, never half of one or two.
class MapBuildInViewer : public MapLevel {
protected:
    // Finds the map by name, then gets there as a player would, with SwitchPack and m steps
    // forward. No frame runs after the last step, so callers start in the frame of the click.
    // Steps count from 0 and the label from 1: m = 2 in a pack of six reads "3/6".
    void open_on_stadium() {
        start();
        maps().MapViewer();
        run_frames(1);
        for (size_t p = 0; p < maps().packs.size(); ++p)
            for (size_t m = 0; m < maps().packs[p].name.size(); ++m)
                if (maps().packs[p].name[m] == "Stadium") {
                    maps().SwitchPack(static_cast<int>(p));
                    for (size_t i = 0; i < m; ++i) maps().MapSwitch(true);
                    stadium_blocks = planned_blocks();
                    counter = std::to_string(m + 1) + "/" + std::to_string(maps().packs[p].count());
                    return;
                }
        FAIL() << "no Stadium in the catalogue";
    }
    // Counts just the blocks that are switched on, so during a build it shows progress where
    // blocks_in counts each child.
    static int blocks_on(const eng::Object* map) {
        int n = 0;
        for (const eng::Transform* t : map->transform().children()) n += t->object()->active_self();
        return n;
    }
    // Maps in view; the game in progress waits switched off while the viewer is open.
    int shown_maps() {
        int n = 0;
        for (const eng::Object* o : scene().roots())
            n += o->active_self() && o->transform().child_count() > 0 &&
                 o->transform().child(0)->object()->compare_tag("wall");
        return n;
    }
    // Blocks of the map selected in the viewer, by its template (a browsed map's copy grows).
    int planned_blocks() {
        return maps().packs[static_cast<size_t>(maps().cpack)].scene[static_cast<size_t>(maps().cmapnum)]->transform().child_count();
    }
    std::string counter;
    int stadium_blocks = 0;
};

TEST_F(MapBuildInViewer, ALargeMapComesOnOverSeveralFramesWithItsNameAtOnce) {
    open_on_stadium();
    const eng::Object* stadium = maps().cmap.get();
    ASSERT_TRUE(stadium);
    const int total = stadium_blocks;
    // More than two shares guarantees that the map is still unfinished after the first frame that
    // builds.
    ASSERT_GT(total, 2 * game::MapBuild::kBlocksPerFrame);
    EXPECT_EQ(maps().name_text->text, "Stadium");
    EXPECT_EQ(maps().mapT->text, counter);
    run_frames(1);
    EXPECT_EQ(blocks_on(stadium), 0) << "the click's frame builds nothing";
    run_frames(1);
    EXPECT_EQ(blocks_on(stadium), game::MapBuild::kBlocksPerFrame);
    // The division rounds down and the 1 covers the remainder. At two and a half shares, one is
    // already built, one and a half need two frames, and this runs three.
    run_frames(total / game::MapBuild::kBlocksPerFrame + 1);
    EXPECT_EQ(blocks_on(stadium), total);
    EXPECT_EQ(shown_maps(), 1);
}

TEST_F(MapBuildInViewer, TheBuiltMapSleepsWholeWhenItsJoiningEnds) {
    open_on_stadium();
    const eng::Object* stadium = maps().cmap.get();
    ASSERT_TRUE(stadium);
    // The wait is measured in game time, as the joining period is, and not in frames. The limit of
    // 200 frames keeps the loop from running on if the clock stands still.
    const double t0 = engine().time().frame_game();
    int frames = 0;
    while (engine().time().frame_game() - t0 < 1.0 && frames++ < 200) run_frames(1);
    int bodies = 0, awake = 0;
    for (const eng::Transform* t : stadium->transform().children())
        if (const auto* body = t->object()->get_component<eng::Rigidbody>()) {
            ++bodies;
            awake += !body->is_sleeping();
        }
    // Each block must have a body; otherwise an awake count of 0 could come from blocks that were
    // skipped.
    EXPECT_EQ(bodies, blocks_in(stadium));
    EXPECT_EQ(awake, 0) << "a second after the switch";
}

TEST_F(MapBuildInViewer, ALargeMapReplacedByAnotherHidesAtOnceThenGoesOverFramesWakingNothing) {
    open_on_stadium();
    // Steps to the map before the Stadium and lets it build fully, so that the step forward later
    // replaces a finished map with a large one.
    maps().MapSwitch(false);
    run_frames(30);
    // Held by reference, since the map disappears during the loop below; left() then gives 0
    // instead of reading a destroyed object.
    const eng::Ref<eng::Object> before = maps().cmap;
    const auto left = [&] { return before ? blocks_on(before.get()) : 0; };
    ASSERT_GT(left(), 2 * game::MapBuild::kTakenDownPerFrame) << "the map before the Stadium, built";
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(scene());
    // Starting from no awake bodies means that any counted later were woken by the replacement.
    ASSERT_EQ(world.awake_body_count(), 0);
    maps().MapSwitch(true);
    // No frame has run since the switch, so this shows that hiding is immediate, although the
    // blocks themselves are removed later.
    int drawn = 0;
    for (const eng::MeshRenderer* r : before->get_components_in_children<eng::MeshRenderer>()) drawn += r->enabled();
    EXPECT_EQ(drawn, 0) << "out of sight from the frame of the switch";
    int frames_with_both = 0, awake = 0;
    for (int f = 0; f < 30 && before; ++f) {
        const int was = left();
        run_frames(1);
        // Limits how many blocks may go in one frame. With more than two shares standing at the
        // start, taking them down needs at least three frames.
        EXPECT_GE(left(), was - game::MapBuild::kTakenDownPerFrame) << "frame " << f;
        frames_with_both += left() > 0;
        awake = std::max(awake, world.awake_body_count());
    }
    EXPECT_FALSE(before) << "gone";
    EXPECT_GT(frames_with_both, 1) << "taken down over several frames";
    // Watches on after the old map has gone, because the new one could still wake while it
    // finishes and settles.
    for (int f = 0; f < 20; ++f) {
        run_frames(1);
        awake = std::max(awake, world.awake_body_count());
    }
    EXPECT_EQ(awake, 0) << "neither map woke while one replaced the other";
    EXPECT_EQ(shown_maps(), 1);
}

TEST_F(MapBuildInViewer, WhatThePlayerDoesMidBuildLeavesOneWholeMap) {
    enum Left { kStadium, kGameInProgress, kAnotherMap };
    struct Case {
        const char* what;
        void (*act)(Mapper&);
        // Which map must remain: the Stadium itself for play, the game set aside for back, and a
        // newly built one for the other two.
        Left left;
    } cases[] = {
        {"play", [](Mapper& m) { m.Play(); }, kStadium},
        {"back", [](Mapper& m) { m.Back(); }, kGameInProgress},
        {"next map", [](Mapper& m) { m.MapSwitch(true); }, kAnotherMap},
        {"first of the pack", [](Mapper& m) { m.CheckPack(); }, kAnotherMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_on_stadium();
        // The first frame builds nothing and the second one share, so the action lands in the
        // middle of the build.
        run_frames(2);
        eng::Object* stadium = maps().cmap.get();
        const eng::Object* in_progress = maps().lastmap.get();
        ASSERT_TRUE(stadium && in_progress);
        ASSERT_LT(blocks_on(stadium), stadium_blocks) << "still building";
        c.act(maps());
        if (c.left == kStadium) {
            // Checked before any further frame: Play has to finish the rest of the build within
            // the call, as the player must not stand in half a map.
            EXPECT_EQ(blocks_on(stadium), stadium_blocks) << "played whole at once";
        }
        run_frames(12);
        EXPECT_EQ(shown_maps(), 1);
        const eng::Object* map = maps().cmap.get();
        ASSERT_TRUE(map);
        // Back keeps the browsed choice, so planned_blocks() would still count the Stadium. The
        // resumed game is therefore measured against its own children.
        EXPECT_EQ(blocks_on(map), c.left == kGameInProgress ? blocks_in(map) : planned_blocks());
        switch (c.left) {
        case kStadium: EXPECT_EQ(map, stadium); break;
        case kGameInProgress: EXPECT_EQ(map, in_progress); break;
        case kAnotherMap:
            EXPECT_NE(map, stadium);
            EXPECT_EQ(maps().name_text->text,
                      maps().packs[static_cast<size_t>(maps().cpack)].name[static_cast<size_t>(maps().cmapnum)]);
            break;
        }
    }
}

TEST_F(MapBuildInViewer, LeavingTheLevelMidBuildLeavesNothingBehind) {
    open_on_stadium();
    run_frames(2);
    // The level is loaded directly over the running build, with both the half-built Stadium and
    // the waiting game still in the old scene.
    load_scene("scenes/level1.json");
    run_frames(3);
    ASSERT_TRUE(Mapper::M);
    EXPECT_EQ(map_objects(), 1);
    // Each block of the new level's map must be switched on, so no unfinished build has carried
    // over into it.
    EXPECT_EQ(blocks_on(maps().cmap.get()), blocks_in(maps().cmap.get()));
}

}  // namespace
