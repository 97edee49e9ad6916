// A game controller steering a menu, through SDL's real controller layer: a virtual controller
// is plugged in, its buttons pressed, and SDL's events go through the window's controller code.
#include "engine/app/window/game_controllers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::vec2;

// Records the argument of each call in order. The buttons reach Pressed by its name, so it has to
// be listed in describe.
class Presses : public eng::Component {
public:
    std::vector<std::string> got;
    void Pressed(const std::string& who) { got.push_back(who); }
    static void describe(eng::Describe<Presses>& d) { RUBBLE_METHOD(d, Pressed); }
};

class GameController : public test::SceneFixture {
protected:
    // The order counts: SDL's events are started before the controller code that uses them, and
    // the type is registered and its object made before the buttons are bound to it.
    GameController() {
        // No window is needed for controllers; the dummy driver keeps SDL off any display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(SDL_INIT_EVENTS);
        // The test writes no file of this name into the temporary folder.
        controllers = std::make_unique<eng::GameControllers>(tmp / "none.txt");
        engine().input().set_screen_size(1920, 1080);
        eng::register_type<Presses>("Presses");
        presses = scene().create_object("Presses")->add_component<Presses>();
        eng::Object* c = scene().create_object("Menu");
        c->add_component<eng::Canvas>()->navigation = true;
        c->add_component<eng::RectTransform>();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Choice" + std::to_string(i);
            eng::Object* o = scene().create_object(name, &c->transform());
            auto* rt = o->add_component<eng::RectTransform>();
            rt->anchorMin = rt->anchorMax = vec2(0);
            // Puts the choices in one column at y = 800, 600 and 400. Each is 120 high, which
            // leaves gaps of 80, so moving down goes from Choice0 to Choice1.
            rt->anchoredPosition = vec2(960, 800 - 200 * i);
            rt->sizeDelta = vec2(400, 120);
            o->add_component<eng::Image>();
            // Each button passes its own name, so the recorded list tells which one was pressed.
            o->add_component<eng::Button>()->onClick.bindings.push_back(
                eng::UIBinding{presses->object(), "Presses", "Pressed", std::make_shared<const nlohmann::json>(name)});
        }
    }
    // Unplugs a controller still attached and pumps once so that the removal is handled. The
    // controller code is then destroyed while SDL still runs, as it must not let go of its devices
    // after SDL_Quit.
    ~GameController() override {
        if (pad_index >= 0) SDL_JoystickDetachVirtual(pad_index);
        pump();
        controllers.reset();
        SDL_Quit();
    }
    // A virtual controller with every standard button and axis, plugged in and opened.
    void plug_in() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        pad_index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(pad_index, 0) << SDL_GetError();
        // Delivers the plug-in event, on which the controller code opens the device. The lookup by
        // instance below finds only joysticks that are already open, so it cannot come earlier.
        pump();
        ASSERT_EQ(controllers->count(), 1) << "the controller opened when it was plugged in";
        pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad_index));
        ASSERT_NE(pad, nullptr);
    }
    // SDL's events into the input state, as the window's loop does each frame.
    void pump() {
        // Pumping also updates the joysticks, which is when values set on a virtual one turn into
        // events. A button or axis set without a pump after it changes nothing in the input.
        SDL_PumpEvents();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) controllers->event(ev, engine().input());
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
        pump();
    }
    // Runs a frame after the press and another after the release, so the menu sees each as a
    // change of its own.
    void press(SDL_GameControllerButton b) {
        button(b, true);
        run_frames(1);
        button(b, false);
        run_frames(1);
    }
    std::string selected_name() {
        eng::Selectable* s = eng::EventSystem::of(scene()).selected();
        return s ? s->object()->name() : "";
    }

    std::unique_ptr<eng::GameControllers> controllers;
    Presses* presses = nullptr;
    int pad_index = -1;
    SDL_Joystick* pad = nullptr;
};

TEST_F(GameController, TheDpadMovesTheFocusAndAPressesTheButton) {
    plug_in();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(selected_name(), "Choice0") << "the first press shows the focus on the first choice";
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(selected_name(), "Choice1");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(presses->got, std::vector<std::string>{"Choice1"});
}

TEST_F(GameController, BackBAndStartAreTheCancelInput) {
    plug_in();
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}) {
        // The button stays down through both checks: cancel must be true in the frame of the press
        // and false in the next, although it is still held.
        button(b, true);
        EXPECT_TRUE(engine().input().cancel_down()) << SDL_GameControllerGetStringForButton(b);
        run_frames(1);
        EXPECT_FALSE(engine().input().cancel_down()) << SDL_GameControllerGetStringForButton(b);
        button(b, false);
    }
    // The counter-check: A is the button that presses a choice, and it must not count as cancel.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FALSE(engine().input().cancel_down());
    button(SDL_CONTROLLER_BUTTON_A, false);
}

TEST_F(GameController, TheLeftStickWalksAndSteers) {
    plug_in();
    // SDL's vertical stick axis grows downwards, so the full positive value must come out as -1 on
    // "Vertical".
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // pushed down, towards the player
    pump();
    EXPECT_FLOAT_EQ(engine().input().GetAxis("Vertical"), -1);
    run_frames(1);
    EXPECT_EQ(selected_name(), "Choice0");
    // Centring the stick ends the first push, so the next one counts as a new step rather than the
    // same one held.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    pump();
    run_frames(1);
    // About 0.92 of full travel, so a push that stops short of the end must move the focus too.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    pump();
    run_frames(1);
    EXPECT_EQ(selected_name(), "Choice1");
}

TEST_F(GameController, PullingTheControllerOutLetsGoOfItsButtons) {
    plug_in();
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump();
    // Makes sure the button was held at all; otherwise finding it released after the unplugging
    // would prove nothing.
    ASSERT_TRUE(engine().input().GetKey("gamepad dpad up"));
    SDL_JoystickDetachVirtual(pad_index);
    // Tells the destructor that the controller is already detached, so it does not detach it
    // again.
    pad_index = -1;
    pump();
    EXPECT_EQ(controllers->count(), 0);
    EXPECT_FALSE(engine().input().GetKey("gamepad dpad up"));
    EXPECT_EQ(engine().input().GetAxis("Horizontal"), 0);
}

}  // namespace
