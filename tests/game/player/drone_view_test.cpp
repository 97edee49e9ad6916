// The touch player's drone in the first level: once it has caught up with the player it is in
// view, in front, and clear of the joystick and the buttons, on a wide and on a tall screen.
#include <string>

#include <gtest/gtest.h>

#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/store.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

using eng::vec2;

struct Screen {
    int w, h;
    const char* what;
};

class Drone : public test::GameSceneFixture {
protected:
    Drone() { test::reset_settings_record(); }
    ~Drone() override { test::reset_settings_record(); }
    eng::UIRect rect(const std::string& control) {
        eng::Object* o = scene().find_path("/Touch player/HUD/" + control);
        EXPECT_TRUE(o) << control;
        return o ? o->get_component<eng::RectTransform>()->screen_rect() : eng::UIRect{};
    }
};

TEST_F(Drone, SitsInViewAndClearOfTheControlsOnWideAndTallScreens) {
    for (const Screen& s : {Screen{1920, 1080, "16:9"}, Screen{1080, 2160, "tall phone"}}) {
        SCOPED_TRACE(s.what);
        engine().input().set_screen_size(s.w, s.h);
        eng::apply_control_scheme(engine().input(), eng::ControlScheme::Touch);
        engine().store().SetInt("Tut", 1);
        load_scene("scenes/level1.json");
        run_game_seconds(5);
        const eng::Object* drone = scene().find_path("/Touch player/Drone");
        const eng::Object* view = scene().find_path("/Touch player/View");
        ASSERT_TRUE(drone && view);
        const vec2 screen(static_cast<float>(s.w), static_cast<float>(s.h));
        const eng::Camera* camera = view->get_component<eng::Camera>();
        const eng::vec3 p = camera->world_to_screen_point(drone->transform().position(), screen);
        ASSERT_GT(p.z, 2) << "ahead of the player, not at their side";
        // The hull spans about a metre: keep its middle that far inside the edges.
        const float margin = screen.y * 0.5f / p.z;
        EXPECT_GT(p.x, margin);
        EXPECT_LT(p.x, screen.x - margin);
        EXPECT_GT(p.y, margin);
        EXPECT_LT(p.y, screen.y - margin);
        for (const char* control : {"Joystick/Background", "Fire", "Place", "Clear", "Auto fire", "Pause", "Menu"}) {
            const eng::UIRect r = rect(control);
            const bool over = p.x > r.min.x - margin && p.x < r.max().x + margin && p.y > r.min.y - margin &&
                              p.y < r.max().y + margin;
            EXPECT_FALSE(over) << "behind " << control;
        }
    }
}

}  // namespace
