// The editor as the first level wires it: entered by the map viewer's Build button on either
// rig, and worked from the desktop keyboard and mouse.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/editor/Builder.h"
#include "game/maps/Mapper.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

using eng::ControlScheme;
using game::Builder;

// Brings a level to the open editor and drives it through input events, button presses and frames.
// The settings record is reset both before and after a test, so neither the keys a test sets nor
// the maps it saves depend on the order in which tests run.
class EditorLevel : public test::GameSceneFixture {
protected:
    EditorLevel() { test::reset_settings_record(); }
    ~EditorLevel() override { test::reset_settings_record(); }

    // The order matters: the control scheme and the tutorial key are set before the level loads,
    // the viewer is opened before its Build button is pressed, and the Builder is fetched only
    // from the scene just loaded. A reference from an earlier start must not be used after another
    // call.
    Builder& start(ControlScheme scheme) {
        eng::apply_control_scheme(engine().input(), scheme);
        // The value that the tutorial's own button leaves behind, so the level opens as on a later
        // run, without the tutorial.
        engine().store().SetInt("Tut", 1);
        load_scene("scenes/level1.json");
        run_frames(2);
        game::Mapper::M->MapViewer();
        run_frames(1);
        scene().find_path("/Map viewer/Bar/Build")->get_component<eng::Button>()->press();
        run_frames(2);
        Builder* b = game::Mapper::M->object()->get_component<Builder>();
        aim(*b);
        return *b;
    }
    // The ray from straight above a spot of the flat play area.
    void aim(Builder& b) {
        eng::Object* aim = scene().create_object("Aim");
        aim->transform().set_position({2, 30, 4});
        // Looking straight down, the view direction is parallel to the y axis, so z is given as
        // the up direction; y could not fix the roll.
        aim->transform().set_rotation(eng::look_rotation({0, -1, 0}, {0, 0, 1}));
        // Replaces the camera the editor aims with, so what it places does not depend on where the
        // rig happens to stand or look.
        b.cam = aim->add_component<eng::Camera>();
        run_frames(1);
    }
    // Ctrl goes down before the key and up after it, so it is held in the frame that sees the key
    // press. The second frame lets the release be seen before the next tap; without it, two taps
    // of one key could run together.
    void tap(const char* key, bool ctrl = false) {
        eng::Input& in = engine().input();
        if (ctrl) in.key_event("left ctrl", true);
        in.key_event(key, true);
        run_frames(1);
        in.key_event(key, false);
        if (ctrl) in.key_event("left ctrl", false);
        run_frames(1);
    }
    // An ASSERT leaves only this helper, not the test that called it: a wrong path is reported and
    // the test then goes on with its next step.
    void press(const char* path) {
        eng::Object* o = scene().find_path(path);
        ASSERT_TRUE(o) << path;
        o->get_component<eng::Button>()->press();
        run_frames(2);
    }
    // Counts what stands in the scene and not what the history holds, so undo and redo are checked
    // by their effect.
    int walls() { return scene().count_with_tag("wall"); }
};

TEST_F(EditorLevel, TheViewersBuildButtonOpensTheEditorOnEitherRig) {
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        SCOPED_TRACE(eng::control_scheme_name(scheme));
        // Loads the level anew for each scheme, so the second round owes nothing to the editor
        // opened in the first.
        Builder& b = start(scheme);
        EXPECT_TRUE(b.editing());
        ASSERT_TRUE(game::PauseMenu::PM);
        EXPECT_TRUE(game::PauseMenu::PM->bld);
        EXPECT_EQ(walls(), 0) << "the house is gone, the level is bare";
        EXPECT_TRUE(scene().find_path("/Editor panel")->active_self());
        EXPECT_FALSE(scene().find_path("/Map viewer")->active_self());
        EXPECT_EQ(b.block.size(), 7u);
        EXPECT_EQ(b.Mats.size(), 9u);
    }
}

TEST_F(EditorLevel, TheDesktopKeysAndMouseWorkTheEditor) {
    Builder& b = start(ControlScheme::Desktop);
    engine().input().set_cursor_locked(true);
    // Press and release fall in separate frames, and the whole click must give exactly one block.
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    engine().input().mouse_button_event(eng::MouseButton::Left, false);
    run_frames(1);
    EXPECT_EQ(walls(), 1) << "left button places";

    // The rows run in order on one editor, each giving the state after its key. E raises the type
    // to 1 and Q takes it back to 0, T and R do the same for the material, Ctrl+Z removes the
    // block placed by the mouse and Ctrl+Y brings it back. A row moved or added changes what the
    // later rows must expect.
    struct Case {
        const char* key;
        bool ctrl;
        int type, mat, blocks;
    } cases[] = {{"e", false, 1, 0, 1}, {"q", false, 0, 0, 1}, {"t", false, 0, 1, 1}, {"r", false, 0, 0, 1},
                 {"z", true, 0, 0, 0},  {"y", true, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tap(c.key, c.ctrl);
        EXPECT_EQ(b.curType, c.type);
        EXPECT_EQ(b.curMat, c.mat);
        EXPECT_EQ(walls(), c.blocks);
    }
    tap("3");
    EXPECT_TRUE(b.sidrt) << "3 turns about the up axis";
    tap("g");
    EXPECT_FALSE(b.smartBuilder);
    tap("f5");
    EXPECT_TRUE(b.saved);
    // The key of slot 0. One block stands again after the redo, so there is a record to be saved.
    EXPECT_NE(engine().store().GetString("Map0"), "");
    tap("p");
    EXPECT_FALSE(b.editing()) << "P tests the layout";
}

TEST_F(EditorLevel, TheTopBarAndTheStatusStayClearOfTheHudCountersOnEveryScreen) {
    const int w0 = engine().input().screen_width(), h0 = engine().input().screen_height();
    // The counters hang under the player rig, and each control scheme has a rig of its own name.
    const auto rig_of = [](ControlScheme scheme) -> std::string {
        return scheme == ControlScheme::Desktop ? "/Player" : "/Touch player";
    };
    const struct {
        int w, h;
    } screens[] = {{1920, 1080}, {1280, 720}, {1080, 2160}};
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(eng::control_scheme_name(scheme)) + " " + std::to_string(screen.w) + "x" +
                         std::to_string(screen.h));
            // Set before the level loads, so the panels are laid out for this size from their
            // first frame.
            engine().input().set_screen_size(screen.w, screen.h);
            start(scheme);
            run_frames(1);
            // Returns a value, so it cannot use ASSERT, which returns nothing. A missing object is
            // reported and an empty rectangle stands in for it, which avoids reading through a
            // null pointer.
            const auto rect = [&](const std::string& path) {
                const eng::Object* o = scene().find_path(path);
                EXPECT_TRUE(o) << path;
                return o ? o->get_component<eng::RectTransform>()->screen_rect() : eng::UIRect{};
            };
            // A hidden counter panel would make the comparisons below meaningless, so it has to be
            // showing first.
            ASSERT_TRUE(scene().find_path(rig_of(scheme) + "/HUD/Counters")->active_in_hierarchy());
            const eng::UIRect counters = rect(rig_of(scheme) + "/HUD/Counters");
            const eng::UIRect bar = rect("/Editor panel/Top bar");
            const eng::UIRect status = rect("/Editor panel/Status");
            // Screen y grows upwards, so lying below means that the upper edge of one is under the
            // lower edge of the other. From the top the order is counters, bar, status; on the
            // 1080x2160 screen the bar's lower edge must also be above 1080.
            EXPECT_LT(bar.max().y, counters.min.y) << "the top bar lies below the counters";
            EXPECT_LT(status.max().y, bar.min.y) << "the status below the bar";
            EXPECT_GT(bar.min.y, screen.h / 2.f) << "the bar stays in the upper half";
        }
    }
    engine().input().set_screen_size(w0, h0);
}

TEST_F(EditorLevel, AfterEveryTestPlayOneEscapeOpensThePauseMenu) {
    Builder& b = start(ControlScheme::Desktop);
    const eng::Object* menu = scene().find_path("/Pause menu/Menu");
    // The second round starts from the editor that the first one returned to, and so shows that
    // coming back from a test leaves nothing behind that would use up the next Escape.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tap("p");
        ASSERT_FALSE(b.editing());
        tap("escape");
        ASSERT_TRUE(menu->active_self()) << "one Escape opens the menu";
        // Its map entry goes back to the editor while a test is on.
        scene().find_path("/Pause menu/Menu/Card/Maps")->get_component<eng::Button>()->press();
        run_frames(2);
        ASSERT_TRUE(b.editing());
        EXPECT_FALSE(menu->active_self());
    }
}

// Once closed, the first-run tutorial stays closed on every way into the editor and out of it.
TEST_F(EditorLevel, ADismissedTutorialStaysAwayThroughTheEditorAndItsTestPlay) {
    // The steps are written out here because start() marks the tutorial as seen, while this test
    // needs a first run. Deleting the key before each load gives the second level a first run too.
    for (const char* level : {"scenes/level1.json", "scenes/level2.json"}) {
        SCOPED_TRACE(level);
        eng::apply_control_scheme(engine().input(), ControlScheme::Touch);
        engine().store().DeleteKey("Tut");
        load_scene(level);
        run_frames(2);
        const eng::Object* tutorial = scene().find_path("/Touch player/HUD/Tutorial");
        ASSERT_TRUE(tutorial);
        ASSERT_TRUE(tutorial->active_self()) << "a first run shows it";
        press("/Touch player/HUD/Tutorial/Card/Got it");
        ASSERT_FALSE(tutorial->active_self());
        ASSERT_EQ(engine().store().GetInt("Tut"), 1);
        // Watches the one tutorial object found after loading, so it must stay alive through all
        // the steps below.
        const auto still_away = [&](const char* when) { EXPECT_FALSE(tutorial->active_self()) << when; };
        game::Mapper::M->MapViewer();
        run_frames(2);
        still_away("in the map viewer");
        press("/Map viewer/Bar/Build");
        still_away("in the editor");
        Builder* b = game::Mapper::M->object()->get_component<Builder>();
        press("/Editor panel/Top bar/Play");
        still_away("in the test play");
        press("/Touch player/HUD/Settings");
        press("/Pause menu/Menu/Card/Maps");
        ASSERT_TRUE(b->editing());
        still_away("back in the editor");
        // Unsaved edits: the map entry asks first, and the editor starts afresh.
        aim(*b);
        // Places a block by a direct call, since this rig is not worked by the mouse. The block
        // makes the layout differ from what was saved, which is what brings up the question.
        b->SpawnBox();
        ASSERT_EQ(walls(), 1);
        // Pressed while editing, unlike the visit to the menu above, which came during a test play
        // and went straight back to the editor.
        tap("escape");
        press("/Pause menu/Menu/Card/Maps");
        ASSERT_TRUE(scene().find_path("/Editor panel/Questions/Not saved")->active_in_hierarchy());
        still_away("asked about the unsaved edits");
        press("/Editor panel/Questions/Not saved/Discard");
        ASSERT_TRUE(b->editing());
        still_away("in the editor started afresh");
        press("/Editor panel/Top bar/Back");
        // Leaving may or may not ask first. Either way is accepted, as long as it ends in the map
        // viewer.
        if (scene().find_path("/Editor panel/Questions/Not saved back")->active_in_hierarchy())
            press("/Editor panel/Questions/Not saved back/Leave");
        ASSERT_TRUE(scene().find_path("/Map viewer")->active_self());
        still_away("in the viewer after the editor");
        press("/Map viewer/Bar/Play");
        still_away("playing the viewer's map");
    }
}

}  // namespace
