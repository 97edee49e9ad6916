// The touch HUD's layout on every window shape: on screen, not overlapping, every control reachable.
#include <gtest/gtest.h>

#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/ui/HUDController.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::UIRect;
using eng::vec2;

// Paths are relative to the HUD object, as object() takes them. The layout test compares these
// pairwise for overlap, so no entry may lie inside another: "Auto fire" stands here as a whole,
// and its parts are left to the list of buttons.
const char* const kControls[] = {"Joystick/Background", "Fire", "Place", "Clear", "Charges", "Auto fire",
                                 "Counters/Frames", "Counters/Bodies", "Pause", "Menu", "Game speed", "Crosshair"};
// The ones a thumb presses.
const char* const kButtons[] = {"Joystick/Background", "Fire", "Place", "Clear", "Auto fire/Switch", "Auto fire/Rate",
                                "Pause", "Menu", "Game speed/Slider"};

// The size is in pixels; the text names the window shape in the output of a failed check.
struct Screen {
    int w, h;
    const char* what;
};
const Screen kScreens[] = {
    {1920, 1080, "reference landscape"}, {1080, 2160, "phone portrait"}, {2400, 1080, "long phone landscape"},
    {1080, 2400, "long phone portrait"}, {1280, 720, "small window"},    {768, 1024, "tablet portrait"},
    {320, 240, "tiny window"},           {160, 120, "smallest window"}, {200, 800, "narrow strip"},
    {2000, 300, "flat strip"},
};

class TouchHud : public test::GameSceneFixture {
protected:
    // Puts the window size, touch input and the stored value in place before the HUD is created
    // from its template, then runs one frame before anything is measured. The new scene on each
    // call keeps one window shape from affecting the next.
    void build(const Screen& s) {
        engine().input().set_screen_size(s.w, s.h);
        engine().input().set_mouse_as_touch(true);
        engine().store().SetInt("Tut", 1);
        new_scene();
        scene().instantiate(*engine().templates().get("templates/ui/touch_hud.json"), eng::vec3(0), eng::quat(1, 0, 0, 0));
        run_frames(1);
        // Every optional part shown, as a player may have it.
        hud()->HUDSpeed(true);
    }
    game::HUDController* hud() { return object("")->get_component<game::HUDController>(); }
    // An empty path stands for the HUD itself. A missing object fails the test under its path, but
    // the null is still returned, so rect() and the others need a path that exists.
    eng::Object* object(const std::string& path) {
        eng::Object* o = scene().find_path("/Touch player/HUD" + (path.empty() ? "" : "/" + path));
        EXPECT_TRUE(o) << path;
        return o;
    }
    UIRect rect(const std::string& path) { return object(path)->get_component<eng::RectTransform>()->screen_rect(); }
    // Half a pixel of rounding is allowed on each side: in a window 160 wide, a right edge at
    // 160.4 passes and one at 160.6 does not.
    static bool inside(const UIRect& r, vec2 screen) {
        return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= screen.x + 0.5f && r.max().y <= screen.y + 0.5f;
    }
    // The shared area of two rectangles in square pixels. On one axis, spans of 0 to 100 and 80 to
    // 200 share 20, while 0 to 100 and 120 to 200 give -20, meaning a gap. Rectangles that only
    // touch give 0.
    static float overlap(const UIRect& a, const UIRect& b) {
        const float x = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
        const float y = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
        // Both axes must be tested before multiplying, or two negative gaps would make a positive
        // area.
        return x > 0 && y > 0 ? x * y : 0;
    }
    // Whether a tap at the centre of `path` lands on it (or on a part of it).
    bool reachable(const std::string& path) {
        const eng::Object* target = object(path);
        const eng::Graphic* g = scene().system<eng::EventSystem>()->hit(rect(path).center());
        // The graphic that was hit may be a part inside the control, so the walk goes up through
        // the parents until it meets the target. If nothing was hit the loop is skipped and the
        // answer is false; a covering sheet leads up another branch and gives false too.
        for (const eng::Object* o = g ? g->object() : nullptr; o; o = o->parent())
            if (o == target) return true;
        return false;
    }
};

TEST_F(TouchHud, EveryControlIsOnScreenApartAndReachableOnEveryWindowShape) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.what);
        build(s);
        const vec2 screen(static_cast<float>(s.w), static_cast<float>(s.h));
        for (const char* c : kControls) EXPECT_TRUE(inside(rect(c), screen)) << c;
        // Starting j after i compares each pair once and no control with itself: 12 controls make
        // 66 pairs.
        for (size_t i = 0; i < std::size(kControls); ++i)
            for (size_t j = i + 1; j < std::size(kControls); ++j)
                EXPECT_EQ(overlap(rect(kControls[i]), rect(kControls[j])), 0) << kControls[i] << " and " << kControls[j];
        for (const char* b : kButtons) EXPECT_TRUE(reachable(b)) << b;
        // Nothing the frame draws lies off screen.
        const eng::UiDrawList list = eng::build_ui_draw_list(scene(), 0);
        // Without this lower bound, an empty draw list would pass the loop below with nothing
        // checked.
        ASSERT_GT(list.cmds.size(), 20u);
        for (const eng::UiDrawCmd& cmd : list.cmds)
            EXPECT_TRUE(inside(cmd.rect, screen)) << cmd.source->path();
        // The two sheets fit too.
        for (const char* sheet : {"Options", "Tutorial"}) {
            // The sheets are opened only after the controls were tested, because an open sheet
            // covers them, and one is closed again before the next is measured.
            object(sheet)->set_active(true);
            EXPECT_TRUE(inside(rect(std::string(sheet) + "/Card"), screen)) << sheet;
            object(sheet)->set_active(false);
        }
    }
}

TEST_F(TouchHud, OnAPhoneTheTargetsAreThumbSizedAndTheTextReadable) {
    build({1080, 2160, "phone portrait"});
    for (const char* b : {"Fire", "Place", "Clear", "Pause", "Menu"}) {
        const UIRect r = rect(b);
        // The smaller side counts, so a wide but flat button would not pass.
        EXPECT_GE(std::min(r.size.x, r.size.y), 110) << b;
    }
    // Thumbs rest at the bottom corners: the joystick left, the launcher right.
    EXPECT_LT(rect("Joystick/Background").center().x, 540);
    // Screen y counts upwards from the bottom edge, so below 600 of 2160 is the lower part of the
    // window; 540 is the middle of its width.
    EXPECT_LT(rect("Joystick/Background").center().y, 600);
    EXPECT_GT(rect("Fire").center().x, 540);
    EXPECT_LT(rect("Fire").center().y, 600);
    // Both sheets are opened so that their texts are in the draw list along with those of the HUD.
    for (const char* sheet : {"Options", "Tutorial"}) object(sheet)->set_active(true);
    for (const eng::UiDrawCmd& cmd : eng::build_ui_draw_list(scene(), 0).cmds) {
        if (cmd.kind == eng::UiDrawKind::Text) {
            EXPECT_GE(cmd.font_px, 20) << cmd.text;
        }
    }
}

TEST_F(TouchHud, OpenSheetsTakeEveryTapUntilClosed) {
    build({1920, 1080, "reference landscape"});
    object("Tutorial")->set_active(true);
    EXPECT_FALSE(reachable("Fire")) << "the tutorial covers the controls";
    object("Tutorial")->set_active(false);
    // Press and release each get a frame of their own, so the UI sees the button down in one frame
    // and up in a later one. build() has made the mouse count as a touch.
    auto tap = [&](vec2 at) {
        engine().input().mouse_move(at);
        engine().input().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        engine().input().mouse_button_event(eng::MouseButton::Left, false);
        run_frames(1);
    };
    tap(rect("Menu").center());
    ASSERT_TRUE(object("Options")->active_self());
    // The starting state is noted, not assumed, so the check below holds whether the crosshair
    // begins shown or hidden.
    const bool crosshair = object("Crosshair")->active_self();
    tap(rect("Options/Card/Crosshair").center());
    EXPECT_NE(object("Crosshair")->active_self(), crosshair) << "a row of the sheet switches its option";
    tap(rect("Options/Card").min + vec2(10, 10));
    EXPECT_TRUE(object("Options")->active_self()) << "a tap on the card itself keeps it open";
    // Near the left edge and half way up the 1080 pixel window, outside the card.
    tap(vec2(30, 540));
    EXPECT_FALSE(object("Options")->active_self()) << "a tap beside the card closes it";
}

TEST_F(TouchHud, TwoThumbsWalkAndLookAtOnce) {
    build({1080, 2160, "phone portrait"});
    eng::Object* view = scene().find_path("/Touch player/View");
    ASSERT_TRUE(view);
    const eng::vec3 start = view->transform().position();
    eng::Input& in = engine().input();
    const vec2 stick = rect("Joystick/Background").center();
    // The ids 7 and 8 tell the two fingers apart through the whole gesture. The second one starts
    // right of the middle, at x 700 of 1080, away from the joystick.
    in.touch_event(7, eng::TouchPhase::Began, stick);
    in.touch_event(8, eng::TouchPhase::Began, vec2(700, 1400));
    // The touches get a frame as begun before they move, so each movement is measured from a known
    // start.
    run_frames(1);
    in.touch_event(7, eng::TouchPhase::Moved, stick + vec2(0, 150));
    in.touch_event(8, eng::TouchPhase::Moved, vec2(800, 1400));
    run_frames(10);
    EXPECT_GT(view->transform().position().z - start.z, 0.3f) << "the left thumb walks";
    // The dot product is the x part of the view direction: 0 for a view along +z, and above 0.1
    // once a level view has turned by about 6 degrees.
    EXPECT_GT(glm::dot(view->transform().forward(), eng::vec3(1, 0, 0)), 0.1f) << "the right thumb turned the view";
}

}  // namespace
