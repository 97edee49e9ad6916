// The language lists of the shipped menus: the main menu's and the pause menu's game page show
// the stored choice and switch every text of their scene.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/ui/widgets.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

constexpr int kMenu = 1, kFirstLevel = 2;

// The settings record is reset before the store file comes into use and again after the test,
// because the test stores a language and expects to start with none stored.
class LanguageMenus : public test::GameSceneFixture {
protected:
    LanguageMenus() {
        test::reset_settings_record();
        use_store_file();
        engine().scenes().load_build_list();
    }
    ~LanguageMenus() override { test::reset_settings_record(); }
    // EXPECT_TRUE records a missing path but lets the test run on, so the caller gets null and has
    // to check it before use.
    eng::Dropdown* list(const std::string& path) {
        eng::Object* o = scene().find_path(path);
        EXPECT_TRUE(o) << path;
        return o ? o->get_component<eng::Dropdown>() : nullptr;
    }
    std::string text(const std::string& path) {
        eng::Object* o = scene().find_path(path);
        EXPECT_TRUE(o) << path;
        return o ? o->get_component<eng::Text>()->text : std::string();
    }
};

TEST_F(LanguageMenus, TheMainMenuListSwitchesTheMenuAndTheLevelKeepsTheChoice) {
    // With no choice stored, the menu takes its language from the system, so this comes before the
    // scene loads.
    engine().set_system_language("ja_JP");
    engine().scenes().load_now(kMenu);
    run_real_seconds(0.2);
    eng::Dropdown* langs = list("/Menu/Languages/List");
    ASSERT_NE(langs, nullptr);
    EXPECT_EQ(langs->options.front(), "システムの設定") << "System default is translated too";
    EXPECT_EQ(langs->options[7], "日本語");
    EXPECT_EQ(langs->value(), 7);
    EXPECT_EQ(text("/Menu/Levels/Quit/Label"), "終了");

    // Entry 0 of the list is the system default, so entry n stands for language n - 1: entry 3 is
    // stored as LangNum 2, German.
    langs->set_value(3);
    EXPECT_EQ(engine().store().GetInt("LangNum", -1), 2);
    EXPECT_EQ(text("/Menu/Levels/Quit/Label"), "Beenden");
    EXPECT_EQ(text("/Menu/Levels/First level/Label"), "Das Haus");

    engine().scenes().load_now(kFirstLevel);
    run_real_seconds(0.2);
    // The pause menu's texts switch when it opens.
    EXPECT_EQ(text("/Pause menu/Menu/Card/Pages/Game/Scatter/Label"), "Scatter");
    // The key is held for one frame and released before the next two, so the game sees a full
    // press.
    engine().input().key_event("escape", true);
    run_frames(1);
    engine().input().key_event("escape", false);
    run_frames(2);
    eng::Dropdown* pause_langs = list("/Pause menu/Menu/Card/Pages/Game/Language/List");
    ASSERT_NE(pause_langs, nullptr);
    EXPECT_EQ(pause_langs->value(), 3);
    EXPECT_EQ(text("/Pause menu/Menu/Card/Pages/Game/Scatter/Label"), "Streuung");
    // Choosing entry 0 deletes the stored number instead of writing one. The language falls back
    // to the ja_JP set at the start, so the label turns Japanese.
    pause_langs->set_value(0);
    EXPECT_FALSE(engine().store().HasKey("LangNum"));
    EXPECT_EQ(text("/Pause menu/Menu/Card/Pages/Game/Scatter/Label"), "拡散");
}

}  // namespace
