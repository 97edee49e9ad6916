// The map catalogue on a small fixture: packs of one and three maps made in code, a player
// with the catalogue, the counter and back button of a viewer panel, and two terrain objects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "game/maps/Mapper.h"
#include "game/settings/scenesettings.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

using game::Mapper;

// Each test starts with a small scene whose first frame has already run, so the Mapper has made
// its first map, "Single 0", before the test body begins. Both labels hang under the panel, which
// starts switched off.
class MapperFixture : public test::GameSceneFixture {
protected:
    MapperFixture() {
        test::reset_settings_record();
        new_scene();
        eng::Scene& sc = scene();
        player = sc.create_object("Player");
        player->set_tag("Player");
        player->transform().set_position({0, 11, -16});
        panel = sc.create_object("Panel");
        panel->set_active(false);
        counter = sc.create_object("Counter", &panel->transform())->add_component<eng::Text>();
        back = sc.create_object("Back", &panel->transform());
        for (int i = 0; i < 2; ++i) terrains.push_back(sc.create_object("Terrain " + std::to_string(i)));
        terrains[1]->set_active(false);
        // The component is added first and its fields are filled in afterwards, which works
        // because no frame runs in between. The references and packs must all be set before
        // run_frames(1), or the level would start on an empty catalogue.
        mapper = player->add_component<Mapper>();
        mapper->MapUI = panel;
        mapper->mapT = counter;
        mapper->backBut = back;
        for (eng::Object* t : terrains) mapper->terrainsObj.emplace_back(t);
        mapper->packs.push_back(pack("Single", 1));
        mapper->packs.push_back(pack("Three", 3));
        run_frames(1);
    }
    ~MapperFixture() override { test::reset_settings_record(); }

    // A pack of empty map templates named "<pack> <n>".
    game::MapsPack pack(const std::string& name, int maps) {
        // scene and name run in parallel: entry i of one belongs to entry i of the other.
        // pack("Three", 3) gives "Three 0", "Three 1" and "Three 2", and shown() later compares
        // the created map's name with these.
        game::MapsPack p;
        p.packName = name;
        for (int i = 0; i < maps; ++i) {
            p.scene.emplace_back(engine().templates().create(name + " " + std::to_string(i)));
            p.name.push_back(name + " " + std::to_string(i));
        }
        return p;
    }
    // With no current map this gives an empty string, so a comparison fails with a readable
    // message instead of reading through null.
    std::string shown() {
        const eng::Object* m = mapper->cmap.get();
        return m ? m->name() : "";
    }
    // Counts by name prefix and includes maps that are switched off, such as the game waiting
    // behind the viewer. A removed map still counts until a frame has run, so callers run one
    // first.
    int maps_in_scene() {
        int n = 0;
        for (const eng::Object* o : scene().objects())
            if (o->name().rfind("Single", 0) == 0 || o->name().rfind("Three", 0) == 0) ++n;
        return n;
    }

    eng::Object* player = nullptr;
    eng::Object* panel = nullptr;
    eng::Object* back = nullptr;
    eng::Text* counter = nullptr;
    std::vector<eng::Object*> terrains;
    Mapper* mapper = nullptr;
};

TEST_F(MapperFixture, LevelStartShowsTheFirstMapAndStepsTheUnturnedPlayerBack) {
    EXPECT_EQ(shown(), "Single 0");
    EXPECT_EQ(mapper->cmap->transform().position(), eng::vec3(0, 10, 0));
    // The player moves from z -16 to -26, ten units back, while stpos keeps the place it stood
    // before that step.
    EXPECT_EQ(player->transform().position(), eng::vec3(0, 11, -26));
    EXPECT_EQ(mapper->stpos, eng::vec3(0, 11, -16));
    EXPECT_FALSE(panel->active_self());
}

struct SwitchCase {
    const char* what;
    std::vector<bool> steps;  // MapSwitch arguments, from the pack's first map
    const char* counter;
    const char* map;
};

TEST_F(MapperFixture, NextAndPreviousWrapInAPackOfThree) {
    // The index starts at 0 in each row: three steps forward go 1, 2, 0 and read "1/3", and one
    // step back goes from 0 to 2 and reads "3/3".
    const SwitchCase cases[] = {
        {"next", {true}, "2/3", "Three 1"},
        {"next past the last", {true, true, true}, "1/3", "Three 0"},
        {"previous from the first", {false}, "3/3", "Three 2"},
        {"previous twice", {false, false}, "2/3", "Three 1"},
        {"there and back", {true, false}, "1/3", "Three 0"},
    };
    mapper->MapViewer();
    for (const SwitchCase& c : cases) {
        // Choosing the pack again returns the index to 0, so a row does not depend on where the
        // row before it ended.
        mapper->SwitchPack(1);
        for (bool next : c.steps) mapper->MapSwitch(next);
        run_frames(1);
        EXPECT_EQ(counter->text, c.counter) << c.what;
        EXPECT_EQ(shown(), c.map) << c.what;
        // The two are the "Three" map being previewed and the hidden "Single 0" that was being
        // played.
        EXPECT_EQ(maps_in_scene(), 2) << c.what << ": the preview and the game in progress only";
    }
}

TEST_F(MapperFixture, AMapGoingOutIsHiddenInTheFrameOfTheSwitch) {
    // Removal takes effect after the frame is drawn; what goes out must not draw beside what
    // comes in until then.
    mapper->MapViewer();
    // The pack of three is opened first so that next and previous bring in a different map from
    // the one going out.
    mapper->SwitchPack(1);
    run_frames(1);
    struct Step {
        const char* what;
        void (*act)(Mapper&);
    } steps[] = {
        {"next", [](Mapper& m) { m.MapSwitch(true); }},
        {"previous", [](Mapper& m) { m.MapSwitch(false); }},
        {"another pack", [](Mapper& m) { m.SwitchPack(0); }},
        {"back to the game", [](Mapper& m) { m.Back(); }},
    };
    for (const Step& s : steps) {
        // The outgoing map is read before the step, because cmap points at its successor
        // afterwards. The plain pointer stays usable for the checks since the object is not
        // removed until the frame runs.
        eng::Object* out = mapper->cmap.get();
        ASSERT_TRUE(out) << s.what;
        ASSERT_TRUE(out->active_in_hierarchy()) << s.what;
        s.act(*mapper);
        EXPECT_FALSE(out->active_in_hierarchy()) << s.what;
        EXPECT_TRUE(mapper->cmap->active_in_hierarchy()) << s.what << ": the map shown now";
        run_frames(1);
    }
}

TEST_F(MapperFixture, SwitchPackStartsAtTheFirstMapAlsoForTheSamePack) {
    mapper->MapViewer();
    mapper->SwitchPack(1);
    mapper->MapSwitch(true);
    mapper->MapSwitch(true);
    // Two steps have left the index at 2, so choosing the pack that is already open must still do
    // the work of going back to map 0.
    mapper->SwitchPack(1);
    EXPECT_EQ(mapper->cmapnum, 0);
    EXPECT_EQ(counter->text, "1/3");
    EXPECT_EQ(shown(), "Three 0");
    mapper->CheckPack();
    EXPECT_EQ(shown(), "Three 0");
}

TEST_F(MapperFixture, OutOfRangePacksAndTerrainsAreIgnored) {
    mapper->MapViewer();
    // With two packs and two terrains the valid indices are 0 and 1, so 2 is the first value past
    // the end and -1 the first one below.
    for (int bad : {-1, 2, 99}) {
        mapper->SwitchPack(bad);
        mapper->SetTerrainTo(bad);
        EXPECT_EQ(mapper->cpack, 0) << bad;
        EXPECT_EQ(mapper->lastTer, 0) << bad;
        EXPECT_EQ(shown(), "Single 0") << bad;
    }
}

TEST_F(MapperFixture, BackResumesTheSameMapObjectAndKeepsTheBrowsedChoice) {
    eng::Object* played = mapper->cmap.get();
    mapper->MapViewer();
    EXPECT_FALSE(played->active_self());
    EXPECT_TRUE(panel->active_self());
    mapper->SwitchPack(1);
    mapper->MapSwitch(true);
    mapper->Back();
    run_frames(1);
    // Pointers are compared, not names: a fresh copy of "Single 0" would carry the same name but
    // lose whatever had happened to the played map.
    EXPECT_EQ(mapper->cmap.get(), played);
    EXPECT_TRUE(played->active_self());
    EXPECT_EQ(maps_in_scene(), 1);
    EXPECT_FALSE(panel->active_self());
    // The next opening shows the browsed map, not the one played.
    mapper->MapViewer();
    EXPECT_EQ(shown(), "Three 1");
    EXPECT_EQ(counter->text, "2/3");
}

TEST_F(MapperFixture, OpeningTheViewerTwiceKeepsTheGameInProgress) {
    eng::Object* played = mapper->cmap.get();
    mapper->MapViewer();
    mapper->SwitchPack(1);
    // At this point cmap is the preview "Three 0". A second opening that stored cmap again would
    // overwrite lastmap with the preview, and Back could no longer reach the played game.
    mapper->MapViewer();
    run_frames(1);
    EXPECT_EQ(mapper->lastmap.get(), played);
    mapper->Back();
    run_frames(1);
    EXPECT_EQ(mapper->cmap.get(), played);
}

TEST_F(MapperFixture, PlayPutsThePlayerWhereTheViewerWasOpened) {
    player->transform().set_position({7, 12, 3});
    player->transform().set_euler_angles({0, 90, 0});
    mapper->MapViewer();
    EXPECT_EQ(player->transform().position(), mapper->stpos);
    mapper->SwitchPack(1);
    // Play turns the preview into the game and drops the one set aside, so the count falls from
    // two maps to one, where Back would have kept the old one.
    mapper->Play();
    run_frames(1);
    EXPECT_EQ(player->transform().position(), eng::vec3(7, 12, 3));
    EXPECT_NEAR(player->transform().euler_angles().y, 90, 1e-3);
    EXPECT_EQ(shown(), "Three 0");
    EXPECT_EQ(maps_in_scene(), 1) << "the old game is removed";
}

TEST_F(MapperFixture, BackButtonShowsOnlyOnThePlayedTerrain) {
    mapper->MapViewer();
    EXPECT_TRUE(back->active_self());
    // The button depends on whether the terrain in view is the one last played on. That is terrain
    // 0 here, so choosing 1 hides it and choosing 0 shows it again.
    mapper->SetTerrainTo(1);
    EXPECT_FALSE(back->active_self());
    EXPECT_TRUE(terrains[1]->active_self());
    EXPECT_FALSE(terrains[0]->active_self());
    mapper->SetTerrainTo(0);
    EXPECT_TRUE(back->active_self());
    // Played on the other terrain, that one becomes the terrain to go back on.
    mapper->SetTerrainTo(1);
    mapper->Play();
    mapper->MapViewer();
    EXPECT_TRUE(back->active_self());
    mapper->SetTerrainTo(0);
    EXPECT_FALSE(back->active_self());
}

TEST_F(MapperFixture, AfterTheEditorClearedTheMapsBackCreatesTheSelectedMap) {
    // Clearing leaves no played map for the viewer to set aside, so Back has nothing to resume and
    // has to create one from the selection, still pack 0, map 0.
    mapper->BuildMod();
    run_frames(1);
    EXPECT_EQ(maps_in_scene(), 0);
    EXPECT_EQ(player->transform().position(), mapper->stpos);
    mapper->MapViewer();
    mapper->Back();
    run_frames(1);
    EXPECT_EQ(shown(), "Single 0");
    EXPECT_EQ(maps_in_scene(), 1);
}

TEST_F(MapperFixture, TheViewerRunsAtSpeedOneWithoutStoringIt) {
    // Three values are kept apart here: the running time scale, which goes to 1, the player's
    // chosen rate, which stays 0.7, and the stored key, which must not appear.
    game::scenesettings::rate = 0.7f;
    mapper->MapViewer();
    EXPECT_FLOAT_EQ(eng::time().scale(), 1);
    EXPECT_FLOAT_EQ(game::scenesettings::rate, 0.7f);
    EXPECT_FALSE(engine().store().HasKey("GameSpeed"));
}

}  // namespace
