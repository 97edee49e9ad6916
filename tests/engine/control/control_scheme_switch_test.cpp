// The control-scheme switch: the running scheme's level objects are shown, the other's hidden.
#include <gtest/gtest.h>

#include "engine/control/control_scheme_switch.h"
#include "engine/core/engine.h"
#include "engine/input/control_scheme.h"
#include "tests/support/scene_fixture.h"

namespace {

using eng::ControlScheme;

class SchemeSwitch : public test::SceneFixture {};

TEST_F(SchemeSwitch, ShowsTheRunningSchemesObjectsAndHidesTheOthers) {
    for (ControlScheme scheme : {ControlScheme::Desktop, ControlScheme::Touch}) {
        // A fresh scene for each scheme, so the first pass leaves no objects behind.
        new_scene();
        eng::apply_control_scheme(engine().input(), scheme);
        eng::Object* desk = scene().create_object("DesktopPlayer");
        eng::Object* touch = scene().create_object("TouchPlayer");
        // The desktop object starts off and the touch object on. The desktop pass must therefore
        // flip both, and the touch pass must leave both as they are.
        desk->set_active(false);
        eng::Object* holder = scene().create_object("Controls");
        // Held inactive until both lists are filled. No frame runs before the checks, so the
        // switch has to do its work within set_active(true).
        holder->set_active(false);
        auto* sw = holder->add_component<eng::ControlSchemeSwitch>();
        sw->desktop = {desk};
        sw->touch = {touch, nullptr};  // unset entries are skipped
        holder->set_active(true);
        const bool on_desktop = scheme == ControlScheme::Desktop;
        EXPECT_EQ(desk->active_self(), on_desktop);
        EXPECT_EQ(touch->active_self(), !on_desktop);
    }
}

}  // namespace
