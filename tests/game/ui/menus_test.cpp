// The start-up screen and the main menu: the boot bar follows the menu's background load, the
// menu's buttons reach the levels through the loading panel, Quit ends the run, and the menu
// fits landscape and portrait screens.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/settings/scenesettings.h"
#include "game/ui/BootLoader.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"
#include "tests/support/log_recorder.h"

namespace {

using eng::UIRect;
using eng::vec2;
using game::scenesettings;

constexpr int kBoot = 0, kMenu = 1;

class Menus : public test::GameSceneFixture {
protected:
    Menus() {
        test::reset_settings_record();
        use_store_file();
        // Consent was given in an earlier run: the menu itself is under test here.
        engine().store().SetString("GDPL", "");
        engine().input().set_mouse_as_touch(true);
        engine().scenes().load_build_list();
    }
    ~Menus() override { test::reset_settings_record(); }
    eng::Object* object(const std::string& path) {
        eng::Object* o = scene().find_path(path);
        EXPECT_TRUE(o) << path;
        return o;
    }
    UIRect rect(const std::string& path) { return object(path)->get_component<eng::RectTransform>()->screen_rect(); }
    void tap(vec2 at) {
        engine().input().mouse_move(at);
        engine().input().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        engine().input().mouse_button_event(eng::MouseButton::Left, false);
        run_frames(1);
    }
    void key(const char* k) {
        engine().input().key_event(k, true);
        run_frames(1);
        engine().input().key_event(k, false);
        run_frames(1);
    }
    // The name of the highlighted control, "" when none is.
    std::string focused() {
        const eng::Selectable* s = eng::EventSystem::of(scene()).selected();
        return s ? s->object()->name() : std::string();
    }
    // Frames until the active scene has the build index, reading `bar` every frame it is there.
    std::vector<float> frames_until(int index, const eng::Ref<eng::Slider>& bar, int limit = 600) {
        std::vector<float> seen;
        for (int i = 0; i < limit && engine().scenes().active_index() != index; ++i) {
            if (bar) seen.push_back(bar->value());
            run_frames(1);
        }
        EXPECT_EQ(engine().scenes().active_index(), index);
        return seen;
    }
    static int between(const std::vector<float>& v) {
        return static_cast<int>(std::count_if(v.begin(), v.end(), [](float p) { return p > 0 && p < 1; }));
    }
};

TEST_F(Menus, BootShowsTheMenuLoadOnItsBarThenOpensTheMenu) {
    engine().scenes().load_now(kBoot);
    auto* boot = object("/Boot")->get_component<game::BootLoader>();
    ASSERT_NE(boot, nullptr);
    eng::Ref<eng::Slider> bar = boot->bar;
    ASSERT_TRUE(bar);
    run_frames(1);
    EXPECT_FALSE(boot->load()) << "the first frame only shows the screen";
    run_frames(1);
    const std::shared_ptr<eng::AsyncLoad> load = boot->load();
    ASSERT_TRUE(load);
    const std::vector<float> seen = frames_until(kMenu, bar);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_GE(between(seen), 2) << "the bar moves in steps over several frames";
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(load->progress(), 1);
    EXPECT_TRUE(scene().find_path("/Menu/Levels/First level"));
}

TEST_F(Menus, AMenuThatCannotLoadIsNamedOnTheBootScreen) {
    engine().scenes().load_now(kBoot);
    auto* boot = object("/Boot")->get_component<game::BootLoader>();
    boot->scene = 9;
    test::LogRecorder log;
    run_frames(5);
    EXPECT_TRUE(log.contains("build index 9"));
    EXPECT_EQ(engine().scenes().active_index(), kBoot);
    ASSERT_TRUE(boot->message);
    EXPECT_TRUE(boot->message->object()->active_in_hierarchy());
    EXPECT_NE(boot->message->text.find("could not be loaded"), std::string::npos) << boot->message->text;
    EXPECT_NE(boot->message->text.find("9"), std::string::npos) << "the reason is shown: " << boot->message->text;
    EXPECT_FALSE(boot->bar->object()->active_in_hierarchy());
}

struct LevelCase {
    const char* name;
    const char* button;
    int index;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class MenuLevels : public Menus, public ::testing::WithParamInterface<LevelCase> {};

// A tap on the button shows the loading panel and camera, the panel's bar follows the load, and
// the level starts with its own loading panel and camera off.
TEST_P(MenuLevels, TheButtonLoadsItsLevelBehindTheLoadingPanel) {
    engine().scenes().load_now(kMenu);
    run_frames(1);
    scenesettings* ss = scenesettings::SS;
    ASSERT_NE(ss, nullptr);
    eng::Ref<eng::Object> panel = ss->loadscrn.at(0);
    eng::Ref<eng::Object> cam = ss->loadcam;
    eng::Ref<eng::Slider> bar = ss->loadbar;
    ASSERT_TRUE(bar);
    EXPECT_FALSE(panel->active_self());
    tap(rect(std::string("/Menu/Levels/") + GetParam().button).center());
    EXPECT_TRUE(panel->active_in_hierarchy());
    EXPECT_TRUE(cam->active_in_hierarchy());
    EXPECT_TRUE(bar->object()->active_in_hierarchy());
    const std::vector<float> seen = frames_until(GetParam().index, bar);
    EXPECT_GE(between(seen), 2) << "the bar moves with the load";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    ASSERT_NE(scenesettings::SS, nullptr);
    EXPECT_NE(scenesettings::SS, ss);
    EXPECT_FALSE(object("/LoadingPanel")->active_self());
    EXPECT_FALSE(object("/LoadingCamera")->active_self());
    EXPECT_TRUE(scene().find_path("/Player"));
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuLevels,
                         ::testing::Values(LevelCase{"House", "First level", 2}, LevelCase{"Tower", "Second level", 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Menus, QuitAsksTheRunToEnd) {
    engine().scenes().load_now(kMenu);
    run_frames(1);
    EXPECT_FALSE(engine().quit_requested());
    tap(rect("/Menu/Levels/Quit").center());
    EXPECT_TRUE(engine().quit_requested());
}

// Without a pointer: the arrows walk the buttons by where they sit and Enter presses one.
TEST_F(Menus, KeysWalkTheButtonsAndEnterPressesOne) {
    engine().scenes().load_now(kMenu);
    run_frames(1);
    key("down");
    EXPECT_EQ(focused(), "First level");
    key("right");
    EXPECT_EQ(focused(), "Second level");
    key("down");
    EXPECT_EQ(focused(), "Quit");
    EXPECT_FALSE(engine().quit_requested());
    key("return");
    EXPECT_TRUE(engine().quit_requested());
}

// While the loading panel is up the menu below keeps drawing but its keys are off: Enter on a
// focused button would start a second load or quit mid-load.
TEST_F(Menus, KeysDoNothingUnderTheLoadingPanel) {
    engine().scenes().load_now(kMenu);
    run_frames(1);
    key("down");
    key("right");
    key("down");
    ASSERT_EQ(focused(), "Quit");
    scenesettings::SS->Load(2);
    EXPECT_EQ(eng::EventSystem::of(scene()).selected(), nullptr);
    key("return");
    EXPECT_FALSE(engine().quit_requested());
    key("up");
    EXPECT_EQ(focused(), "") << "no focus is drawn over the panel";
    frames_until(2, nullptr);
    EXPECT_TRUE(scene().find_path("/Player"));
}

struct MenuScreen {
    int w, h;
    const char* name;
};
void PrintTo(const MenuScreen& s, std::ostream* os) { *os << s.name; }

class MenuLayout : public Menus, public ::testing::WithParamInterface<MenuScreen> {};

// Every control is on screen, apart from the others, thumb-sized, and a tap at its centre hits it.
TEST_P(MenuLayout, ControlsAreOnScreenApartAndThumbSized) {
    const MenuScreen s = GetParam();
    engine().input().set_screen_size(s.w, s.h);
    engine().scenes().load_now(kMenu);
    run_frames(1);
    const std::vector<std::string> parts = {"/Menu/Title", "/Menu/Levels/First level", "/Menu/Levels/Second level",
                                            "/Menu/Levels/Quit", "/Menu/Languages"};
    std::vector<UIRect> rects;
    for (const std::string& p : parts) {
        const UIRect r = rect(p);
        EXPECT_GE(r.min.x, 0) << p;
        EXPECT_GE(r.min.y, 0) << p;
        EXPECT_LE(r.max().x, static_cast<float>(s.w)) << p;
        EXPECT_LE(r.max().y, static_cast<float>(s.h)) << p;
        for (size_t i = 0; i < rects.size(); ++i) {
            const bool apart = r.min.x >= rects[i].max().x || rects[i].min.x >= r.max().x || r.min.y >= rects[i].max().y ||
                               rects[i].min.y >= r.max().y;
            EXPECT_TRUE(apart) << p << " overlaps " << parts[i];
        }
        rects.push_back(r);
    }
    // About 9 mm on a phone of 400 pixels per inch.
    const float thumb = static_cast<float>(std::min(s.w, s.h)) * 0.1f;
    for (const char* b : {"/Menu/Levels/First level", "/Menu/Levels/Second level", "/Menu/Levels/Quit"}) {
        EXPECT_GE(rect(b).size.y, thumb) << b;
        const eng::Graphic* g = scene().system<eng::EventSystem>()->hit(rect(b).center());
        ASSERT_TRUE(g) << b;
        EXPECT_TRUE(g->object()->get_component_in_parent<eng::Button>()) << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayout,
                         ::testing::Values(MenuScreen{1920, 1080, "Landscape"}, MenuScreen{1080, 2160, "Portrait"},
                                           MenuScreen{1280, 720, "SmallLandscape"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
