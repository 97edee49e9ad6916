// The desktop player's HUD as the UI draws it: crosshair and readouts on every window shape, the
// weapon, reload and game speed they show, the toggle key, and the scheme that shows it at all.
#include <optional>

#include <gtest/gtest.h>

#include "engine/data/template_library.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/services/store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/ui/DesktopHUD.h"
#include "game/weapons/Shoot.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::UIRect;
using eng::vec2;

// The tests drive the desktop player's HUD through engine input, the time scale and the store, and
// judge it mostly from the draw list, so a label that exists but is not drawn fails. Most of them
// call build(), which makes a fresh scene holding only the instantiated player template; the last
// one loads a whole level instead. Input events, time changes and store flags take effect in a
// frame, so a frame runs between each change and the reading of its result. The store outlives a
// call to build(), which lets a test set a flag and then see how a new HUD starts with it.
const std::string kHud = "/Player desktop/HUD";

class DesktopHud : public test::GameSceneFixture {
protected:
    // Can be called repeatedly in one test: the new scene drops the previous player, so the fixed
    // path in kHud keeps meaning the current one. The window size is set before the player exists,
    // and the closing frame lets the readouts fill in before a test reads them.
    void build(int w, int h) {
        engine().input().set_screen_size(w, h);
        new_scene();
        scene().instantiate(*engine().templates().get("templates/player_desktop.json"), eng::vec3(0, 50, 0),
                            eng::quat(1, 0, 0, 0));
        run_frames(1);
    }
    // An empty path gives the HUD root itself; "Weapon/Name" gives "/Player
    // desktop/HUD/Weapon/Name". A miss is recorded with its path, but EXPECT does not end the
    // test, so the null is still returned.
    eng::Object* object(const std::string& path) {
        eng::Object* o = scene().find_path(kHud + (path.empty() ? "" : "/" + path));
        EXPECT_TRUE(o) << path;
        return o;
    }
    game::Shoot* gun() { return scene().find_path("/Player desktop/View/Gun")->get_component<game::Shoot>(); }
    eng::UiDrawList draw() { return eng::build_ui_draw_list(scene(), 0); }
    // The drawn text of a HUD label, or "(not drawn)".
    std::string drawn_text(const std::string& path) {
        const eng::Object* o = object(path);
        // draw() returns a temporary; binding the loop to its cmds member keeps the whole list
        // alive until the loop ends. The text is returned as a copy for the same reason.
        for (const eng::UiDrawCmd& c : draw().cmds)
            if (c.kind == eng::UiDrawKind::Text && c.source == o) return c.text;
        return "(not drawn)";
    }
    // Commands drawn for the desktop HUD's objects, wherever the player sits.
    size_t hud_cmds() {
        size_t n = 0;
        // Ownership is decided by searching upwards from the source for a DesktopHUD, not by path,
        // so the count also works in a loaded level. Commands without a source are skipped.
        for (const eng::UiDrawCmd& c : draw().cmds)
            if (c.source && c.source->get_component_in_parent<game::DesktopHUD>()) ++n;
        return n;
    }
    // Where the crosshair is drawn, if it is.
    std::optional<UIRect> crosshair() {
        for (const eng::UiDrawCmd& c : draw().cmds)
            if (c.kind == eng::UiDrawKind::Icon && c.icon == eng::IconShape::Crosshair) return c.rect;
        return std::nullopt;
    }
    // Down and up each get a frame of their own, so pressing the same key twice in a row counts as
    // two presses.
    void press(const char* key) {
        engine().input().key_event(key, true);
        run_frames(1);
        engine().input().key_event(key, false);
        run_frames(1);
    }
    // The filled share is the right anchor of the Fill rectangle: 0.5 is half a bar, 1 a full one.
    float fill() { return object("Weapon/Bar/Fill")->get_component<eng::RectTransform>()->anchorMax.x; }
};

TEST_F(DesktopHud, CrosshairAtTheCentreAndReadoutsOnScreenApartOnEveryWindowShape) {
    struct Screen {
        int w, h;
    };
    const char* const panels[] = {"Aim", "Counters/Frames", "Counters/Bodies", "Weapon", "Speed"};
    for (const Screen s : {Screen{1920, 1080}, Screen{1280, 720}, Screen{720, 1280}, Screen{2560, 1080}, Screen{640, 480}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        build(s.w, s.h);
        const vec2 screen(static_cast<float>(s.w), static_cast<float>(s.h));
        const std::optional<UIRect> aim = crosshair();
        ASSERT_TRUE(aim);
        EXPECT_NEAR(aim->center().x, screen.x / 2, 1);
        EXPECT_NEAR(aim->center().y, screen.y / 2, 1);
        // This covers every command in the list, with half a pixel of slack for rounding: in a
        // 1280 wide window a right edge at 1280.5 passes and one at 1281 fails.
        for (const eng::UiDrawCmd& c : draw().cmds) {
            EXPECT_GE(c.rect.min.x, -0.5f) << c.source->path();
            EXPECT_GE(c.rect.min.y, -0.5f) << c.source->path();
            EXPECT_LE(c.rect.max().x, screen.x + 0.5f) << c.source->path();
            EXPECT_LE(c.rect.max().y, screen.y + 0.5f) << c.source->path();
        }
        // Starting j after i compares each pair once and no panel with itself: five panels give
        // ten pairs.
        for (size_t i = 0; i < std::size(panels); ++i)
            for (size_t j = i + 1; j < std::size(panels); ++j) {
                const UIRect a = object(panels[i])->get_component<eng::RectTransform>()->screen_rect();
                const UIRect b = object(panels[j])->get_component<eng::RectTransform>()->screen_rect();
                // Two rectangles are apart when one ends before the other begins on at least one
                // axis. Touching edges count as apart.
                const bool apart = a.max().x <= b.min.x || b.max().x <= a.min.x || a.max().y <= b.min.y || b.max().y <= a.min.y;
                EXPECT_TRUE(apart) << panels[i] << " and " << panels[j];
            }
    }
}

TEST_F(DesktopHud, TheWeaponReadoutFollowsTheNumberKeysAndTheWheel) {
    build(1920, 1080);
    EXPECT_EQ(drawn_text("Weapon/Name"), "1  Rocket");
    struct Step {
        const char* key;  // nullptr: one wheel step up
        const char* shown;
    };
    // The order matters, as each wheel step starts from the weapon chosen before it: from 4 the
    // wheel wraps round to 1, then goes on to 2.
    for (const Step& s : {Step{"3", "3  Sticky grenade"}, Step{"2", "2  Grenade"}, Step{"4", "4  Big grenade"},
                          Step{nullptr, "1  Rocket"}, Step{nullptr, "2  Grenade"}}) {
        if (s.key) {
            press(s.key);
        } else {
            engine().input().wheel_event(1);
            run_frames(1);
        }
        EXPECT_EQ(drawn_text("Weapon/Name"), s.shown);
        // The label's first character is the weapon number: '3' - '0' is 3.
        EXPECT_EQ(gun()->weapon, s.shown[0] - '0') << "the readout shows the gun's own choice";
    }
}

TEST_F(DesktopHud, TheReloadBarFillsOverTheShotsReloadAndThenReadsReady) {
    // At scale 1 a frame of 0.02 real seconds is also 0.02 game seconds, which makes the remaining
    // times below exact enough to predict.
    frame_time = 0.02;
    eng::time().set_scale(1);
    build(1920, 1080);
    press("4");  // the big grenade: 2 game seconds a shot
    EXPECT_EQ(drawn_text("Weapon/Reload"), "Ready");
    EXPECT_FLOAT_EQ(fill(), 1);
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    engine().input().mouse_button_event(eng::MouseButton::Left, false);
    run_frames(1);
    EXPECT_DOUBLE_EQ(gun()->reload_span(), game::Shoot::reload_factor(4));
    EXPECT_EQ(drawn_text("Weapon/Reload"), "Reloading 2.0 s");  // 1.98 left
    const float early = fill();
    // With 1.98 of 2 seconds left the bar stands near 0.01.
    EXPECT_LT(early, 0.1f);
    run_game_seconds(1);
    // One second of a two second reload adds half a bar. The tolerance of 0.03 is 0.06 game
    // seconds, or three frames.
    EXPECT_NEAR(fill(), early + 0.5f, 0.03f);
    EXPECT_EQ(drawn_text("Weapon/Reload"), "Reloading 1.0 s");
    run_game_seconds(1.1);
    EXPECT_EQ(drawn_text("Weapon/Reload"), "Ready");
    EXPECT_FLOAT_EQ(fill(), 1);
}

TEST_F(DesktopHud, TheSpeedReadoutShowsTheGameSpeedOrThePause) {
    build(1920, 1080);
    struct Case {
        float scale;
        const char* shown;
    };
    // Scale 0 has a wording of its own instead of "Speed 0.0x".
    for (const Case& c : {Case{0.3f, "Speed 0.3x"}, Case{1, "Speed 1.0x"}, Case{2.5f, "Speed 2.5x"}, Case{0, "Paused"}}) {
        eng::time().set_scale(c.scale);
        run_frames(1);
        EXPECT_EQ(drawn_text("Speed/Value"), c.shown);
    }
}

TEST_F(DesktopHud, TheToggleKeyHidesAndShowsTheWholeHudAndKeepsTheCrosshairSwitch) {
    build(1920, 1080);
    const size_t shown = hud_cmds();
    // Without this floor an empty HUD would pass the checks for hiding and for coming back.
    EXPECT_GT(shown, 10u);
    press("h");
    EXPECT_EQ(hud_cmds(), 0u) << "crosshair, counters, weapon and speed all go";
    EXPECT_FALSE(object("")->get_component<game::DesktopHUD>()->shown());
    press("h");
    EXPECT_EQ(hud_cmds(), shown);
    // A player who switched the crosshair off keeps it off when the HUD comes back.
    engine().store().SetString("NoCrosshair", "");
    // The flag is stored before this build so that the new HUD starts with it.
    build(1920, 1080);
    EXPECT_FALSE(crosshair());
    EXPECT_GT(hud_cmds(), 10u);
    press("h");
    press("h");
    EXPECT_FALSE(crosshair());
    EXPECT_GT(hud_cmds(), 10u);
}

TEST_F(DesktopHud, OnlyTheDesktopSchemeShowsIt) {
    struct Case {
        eng::ControlScheme scheme;
        bool desktop_hud;
    };
    for (const Case& c : {Case{eng::ControlScheme::Desktop, true}, Case{eng::ControlScheme::Touch, false}}) {
        SCOPED_TRACE(eng::control_scheme_name(c.scheme));
        // The scheme is applied before the level loads, so the level starts under it.
        eng::apply_control_scheme(engine().input(), c.scheme);
        engine().store().SetInt("Tut", 1);
        load_scene("scenes/level1.json");
        run_frames(1);
        EXPECT_EQ(hud_cmds() > 0, c.desktop_hud);
        const eng::Object* touch = scene().find_path("/Touch player/HUD");
        ASSERT_TRUE(touch);
        // The touch HUD is found under both schemes; the scheme decides only whether it is active,
        // counting its parents too.
        EXPECT_EQ(touch->active_in_hierarchy(), !c.desktop_hud);
    }
}

}  // namespace
