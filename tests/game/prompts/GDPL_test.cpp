// The consent screen of the main menu: it holds game time at 0 whatever sets the speed behind it,
// closes only on acceptance or a remote "GDPL" false, stores that, lets analytics send, and
// leaves nothing listening once it is gone.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/program_start.h"
#include "game/prompts/GDPL.h"
#include "game/settings/scenesettings.h"
#include "tests/game/prompts/menu_run.h"

namespace {

using game::GDPL;
using game::scenesettings;

class Consent : public test::MenuRun {
protected:
    GDPL* gdpl() { return object("/Consent")->get_component<GDPL>(); }
    bool open() { return shown("/Consent"); }
    eng::Toggle* accept_switch() { return object("/Consent/Card/Accept")->get_component<eng::Toggle>(); }
    void press(const std::string& path) { object(path)->get_component<eng::Button>()->press(); }
    void accept() {
        accept_switch()->set_is_on(true);
        press("/Consent/Card/Continue");
    }
    std::string focused() {
        const eng::Selectable* s = eng::EventSystem::of(scene()).selected();
        return s ? s->object()->name() : std::string();
    }
    eng::Time& time() { return engine().time(); }
};

// A fresh install: the menu's own speed is in force before the screen, the screen holds time at
// 0 through the speed changes of menus and later start steps, and accepting brings back the speed.
TEST_F(Consent, AFreshInstallHoldsTimeUntilAcceptedThenRunsAtThePreviousSpeed) {
    start_run();
    ASSERT_TRUE(open());
    EXPECT_EQ(time().scale(), 0);
    EXPECT_NEAR(time().fixed_step(), 0.01f, 1e-6) << "the menu's speed was applied before the screen";
    EXPECT_FALSE(GDPL::compleated);
    EXPECT_FALSE(engine().analytics().sending_allowed());

    const double game = time().game();
    // What the menus and start steps do: write a speed and apply it.
    scenesettings::rate = 1;
    scenesettings::SS->SetSpeed();
    run_frames(30);
    EXPECT_EQ(time().scale(), 0);
    EXPECT_EQ(time().game(), game) << "no game time passed behind the screen";

    accept();
    EXPECT_FALSE(open());
    EXPECT_TRUE(GDPL::compleated);
    EXPECT_TRUE(engine().store().HasKey("GDPL"));
    EXPECT_TRUE(engine().analytics().sending_allowed());
    EXPECT_FLOAT_EQ(time().scale(), 1) << "the speed set behind the screen";
    EXPECT_NEAR(time().fixed_step(), 0.0333f, 1e-4) << "and its physics step";
    run_frames(2);
    EXPECT_GT(time().game(), game);
}

// Nothing of the main menu shows through or beside the screen: an opaque rectangle of its own
// covers the whole window, wide or tall, and every menu control is drawn beneath it.
TEST_F(Consent, ItCoversTheMainMenuInWideAndTallWindows) {
    const eng::Object* consent = nullptr;
    const eng::Object* menu = nullptr;
    const auto under = [](const eng::Object* o, const eng::Object* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(2560, 1080), glm::ivec2(1080, 2160),
                                  glm::ivec2(1080, 1920)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine().input().set_screen_size(size.x, size.y);
        start_run();
        ASSERT_TRUE(open());
        consent = object("/Consent");
        menu = object("/Menu");
        const eng::UiDrawList list = eng::build_ui_draw_list(scene(), 0);
        const eng::UIRect screen{eng::vec2(0), eng::vec2(size)};
        size_t cover = list.cmds.size(), last_menu = 0;
        bool any_menu = false;
        for (size_t i = 0; i < list.cmds.size(); ++i) {
            const eng::UiDrawCmd& c = list.cmds[i];
            if (under(c.source, menu)) {
                last_menu = i;
                any_menu = true;
            }
            if (cover == list.cmds.size() && under(c.source, consent) && c.kind == eng::UiDrawKind::Rect &&
                c.outline == 0 && c.color.a >= 1 && c.rect.min.x <= 0 && c.rect.min.y <= 0 &&
                c.rect.max().x >= screen.max().x && c.rect.max().y >= screen.max().y)
                cover = i;
        }
        ASSERT_TRUE(any_menu) << "the menu is there, behind";
        ASSERT_LT(cover, list.cmds.size()) << "an opaque cover of the whole window";
        EXPECT_LT(last_menu, cover) << "every menu control beneath it";
    }
}

TEST_F(Consent, WithNothingSetMeanwhileAcceptingRestoresTheScaleTheScreenFound) {
    start_run();
    ASSERT_TRUE(open());
    EXPECT_FLOAT_EQ(gdpl()->ts, 0.3f);
    accept();
    EXPECT_FLOAT_EQ(time().scale(), 0.3f);
    EXPECT_FALSE(time().held());
}

// Escape and Continue without the switch leave the screen standing; the keys reach the switch and
// Continue, and the level buttons behind it cannot be reached.
TEST_F(Consent, EscapeDoesNotSkipItAndTheKeysAcceptIt) {
    start_run();
    ASSERT_TRUE(open());
    EXPECT_EQ(focused(), "Accept");
    key("escape");
    EXPECT_TRUE(open());
    key("down");
    EXPECT_EQ(focused(), "Accept") << "the first key only shows where the focus is";
    key("down");
    EXPECT_EQ(focused(), "Continue");
    key("return");
    EXPECT_TRUE(open()) << "the switch is off";
    EXPECT_TRUE(shown("/Consent/Card/Notice"));
    key("up");
    EXPECT_EQ(focused(), "Accept");
    key("return");
    EXPECT_TRUE(accept_switch()->is_on());
    for (int i = 0; i < 8; ++i) {
        key("tab");
        EXPECT_NE(focused(), "First level") << "the menu behind is out of reach";
        if (focused() == "Continue") break;
    }
    ASSERT_EQ(focused(), "Continue");
    key("return");
    EXPECT_FALSE(open());
    EXPECT_TRUE(engine().store().HasKey("GDPL"));
}

TEST_F(Consent, TheLinksOpenTheBuildsPages) {
    start_run();
    press("/Consent/Card/Links/Privacy policy");
    press("/Consent/Card/Links/Partner data");
    press("/Consent/Card/Links/Store page");
    EXPECT_EQ(engine().url_opener().opened(),
              (std::vector<std::string>{"https://rubble.example/privacy", "https://vendor.example/privacy/partner-data",
                                        "https://rubble.example/store"}));
    EXPECT_TRUE(open()) << "reading the pages is no answer";
}

// Remote "GDPL" false when the screen opens: it closes at once, stores the step, and a later run
// whose remote value says true does not bring it back.
TEST_F(Consent, RemoteFalseAtOpeningClosesItAtOnceForGood) {
    start_run(R"({"GDPL": false})");
    EXPECT_FALSE(open());
    EXPECT_TRUE(engine().store().HasKey("GDPL"));
    EXPECT_FLOAT_EQ(time().scale(), 0.3f);
    EXPECT_TRUE(engine().analytics().sending_allowed());

    start_run(R"({"GDPL": true})");
    EXPECT_FALSE(open());
    EXPECT_TRUE(GDPL::compleated);
}

TEST_F(Consent, UnavailableAtOpeningThenUpdatedToFalseClosesOnTheUpdate) {
    start_run();
    ASSERT_TRUE(open());
    run_frames(10);
    EXPECT_TRUE(open()) << "the local default asks for consent";
    remote_update(R"({"GDPL": true})");
    run_frames(1);
    EXPECT_TRUE(open()) << "an update that still asks for consent";
    remote_update(R"({"GDPL": false})");
    run_frames(1);
    EXPECT_FALSE(open());
    EXPECT_TRUE(engine().store().HasKey("GDPL"));
    EXPECT_FLOAT_EQ(time().scale(), 0.3f);
}

// Once the step is done, a late update neither reopens the screen nor puts back an old speed.
TEST_F(Consent, AnUpdateAfterTheStepIsDoneChangesNothing) {
    start_run();
    accept();
    scenesettings::rate = 1;
    scenesettings::SS->SetSpeed();
    remote_update(R"({"GDPL": false})");
    run_frames(1);
    remote_update(R"({"GDPL": true})");
    run_frames(1);
    EXPECT_FALSE(open());
    EXPECT_FLOAT_EQ(time().scale(), 1);
    EXPECT_FLOAT_EQ(gdpl()->ts, 0.3f);
}

// The screen goes with its scene unanswered: its listener goes too (a later update stores
// nothing), and its hold on time ends, so the next scene runs at its own speed.
TEST_F(Consent, AfterASceneChangeNothingListensAndNothingHoldsTime) {
    start_run();
    ASSERT_TRUE(open());
    engine().store().SetInt("Tut", 1);
    engine().scenes().load_now(kFirstLevel);
    run_frames(1);
    EXPECT_FALSE(time().held());
    EXPECT_GT(time().scale(), 0);
    remote_update(R"({"GDPL": false})");
    run_frames(2);
    EXPECT_FALSE(engine().store().HasKey("GDPL"));
    EXPECT_FALSE(GDPL::compleated);
    EXPECT_FALSE(engine().analytics().sending_allowed());
}

// A run that starts in a level shows no screen: analytics may send only when consent was given
// in an earlier run.
TEST_F(Consent, ProgramStartLetsAnalyticsSendOnlyAfterConsentWasGivenOnce) {
    game::program_start();
    engine().store().SetInt("Tut", 1);
    engine().scenes().load_now(kFirstLevel);
    run_frames(2);
    EXPECT_FALSE(engine().analytics().sending_allowed());
    EXPECT_FALSE(GDPL::compleated);

    engine().store().SetString("GDPL", "");
    engine().analytics().allow_sending(false);
    game::program_start();
    EXPECT_TRUE(engine().analytics().sending_allowed());
    EXPECT_TRUE(GDPL::compleated);
}

}  // namespace
