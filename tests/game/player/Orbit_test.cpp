// The menu camera's orbit: it circles about the world's up axis at a rate of real time, so a
// stopped or slowed game still turns the backdrop, and the camera keeps its height and distance.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/player/Orbit.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

class OrbitTest : public test::GameSceneFixture {};

TEST_F(OrbitTest, CirclesAtItsRateOfRealTimeWhateverTheGameSpeed) {
    for (float scale : {1.f, 0.3f, 0.f}) {
        SCOPED_TRACE(scale);
        new_scene();
        engine().time().set_scale(scale);
        eng::Object* pivot = scene().create_object("Pivot");
        pivot->transform().set_position(eng::vec3(0, 10, 0));
        eng::Object* cam = scene().create_object("Camera", &pivot->transform());
        cam->transform().set_local_position(eng::vec3(0, 6, -28));
        pivot->add_component<game::Orbit>()->speed = 30;
        run_real_seconds(3);
        // 90 degrees about +y carries the camera from -z to -x (left-handed, +y up).
        const eng::vec3 p = cam->transform().position();
        EXPECT_NEAR(p.x, -28, 0.3f);
        EXPECT_NEAR(p.y, 16, 1e-3f);
        EXPECT_NEAR(p.z, 0, 0.3f);
    }
    engine().time().set_scale(1);
}

}  // namespace
