// The placed charge's light blinks in real time, each charge from the moment it was placed, and
// keeps blinking while the game is paused.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/weapons/Blink.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

// Places the shipped small charge and judges its light by the material really in use on the
// renderer, so the tests cover the visible result as well as the timing rule.
class ChargeLight : public test::GameSceneFixture {
protected:
    // Returns the object that carries the Blink, which may be a child of the charge, or null when
    // there is none.
    eng::Object* place(float x) {
        eng::Object* charge = scene().instantiate(*engine().templates().get("templates/weapons/charge_small.json"),
                                                  eng::vec3(x, 1, 0), eng::quat(1, 0, 0, 0));
        game::Blink* light = charge->get_component_in_children<game::Blink>();
        EXPECT_TRUE(light);
        return light ? light->object() : nullptr;
    }
    static bool glowing(const eng::Object* light) {
        const eng::Material* m = light->get_component<eng::MeshRenderer>()->material_for_slot(0);
        // A red emission above 1 counts as lit; the dark state must stay at or below it.
        return m->emission.r > 1;
    }
};

TEST_F(ChargeLight, FlashesForAThirdOfEverySecondOnItsOwnClock) {
    eng::Object* first = place(0);
    ASSERT_TRUE(first);
    const game::Blink* blink = first->get_component<game::Blink>();
    ASSERT_TRUE(blink);
    EXPECT_TRUE(blink->lit_at(0.05));
    EXPECT_TRUE(blink->lit_at(0.29));
    // The values 0.29 and 0.31 enclose the end of the flash. Further on, 3.1 is 0.1 into a new
    // second and so lit again.
    EXPECT_FALSE(blink->lit_at(0.31));
    EXPECT_FALSE(blink->lit_at(0.5));
    EXPECT_TRUE(blink->lit_at(3.1));

    run_frames(1);
    EXPECT_TRUE(glowing(first)) << "lit as soon as it is placed";
    run_real_seconds(0.5);
    eng::Object* second = place(2);
    run_frames(1);
    // The first light is now just past 0.5 s and dark, while the second has only begun its flash.
    EXPECT_FALSE(glowing(first));
    EXPECT_TRUE(glowing(second)) << "the second charge blinks from its own placing";
    // Game time stopped: the light goes on in real time.
    engine().time().set_scale(0);
    run_real_seconds(0.55);
    // The first light has reached a little over 1.05 s, inside its second flash; the second light
    // is near 0.57 s and dark.
    EXPECT_TRUE(glowing(first));
    EXPECT_FALSE(glowing(second));
    EXPECT_NE(first->get_component<eng::MeshRenderer>()->material_for_slot(0),
              second->get_component<eng::MeshRenderer>()->material_for_slot(0))
        << "each charge has its own lens";
}

}  // namespace
