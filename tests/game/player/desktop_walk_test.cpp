// The desktop player on the first level, holding forward from the start point into the house
// for five real seconds: the first block in its way stops it, it breaks and moves nothing, and
// the view stays out of the walls, walking or running, at the default game speed or full speed.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/destruction/Destructer.h"
#include "game/settings/scenesettings.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

using eng::FirstPersonController;
using eng::vec3;

class DesktopWalk : public test::GameSceneFixture {
protected:
    FirstPersonController* start_level(float speed) {
        load_scene("scenes/level1.json");
        game::scenesettings::rate = speed;
        game::scenesettings::SS->SetSpeed();
        for (eng::Object* o : scene().objects())
            if (auto* c = o->get_component<FirstPersonController>(); c && o->active_in_hierarchy()) return c;
        return nullptr;
    }
    std::map<std::string, vec3> blocks() {
        std::map<std::string, vec3> out;
        for (eng::Object* o : scene().objects())
            if (o->get_component<game::Destructer>() && !o->destroy_pending()) out[o->path()] = o->transform().position();
        return out;
    }
    // How far the capsule's front gets along +z before it meets something, by rays along its
    // sides and middle, low (above a step), middle and high.
    static float first_obstacle(const vec3& centre, float radius, float half_height) {
        float nearest = 1e9f;
        for (float dx : {-radius * 0.95f, 0.f, radius * 0.95f})
            for (float dy : {-half_height + 0.4f, 0.f, half_height - 0.05f}) {
                eng::RaycastHit hit;
                if (eng::Physics::Raycast(centre + vec3(dx, dy, 0), vec3(0, 0, 1), 100, hit))
                    nearest = std::min(nearest, hit.distance);
            }
        return nearest;
    }
};

struct Walk {
    const char* name;
    bool run;
    float speed;  // game speed
};

TEST_F(DesktopWalk, TheFirstBlockAheadStopsThePlayerAndNothingBreaks) {
    const Walk cases[] = {{"walk at 0.3", false, 0.3f}, {"run at 0.3", true, 0.3f}, {"run at 1", true, 1.f}};
    for (const Walk& w : cases) {
        SCOPED_TRACE(w.name);
        FirstPersonController* player = start_level(w.speed);
        ASSERT_NE(player, nullptr);
        run_real_seconds(0.5);  // settle on the ground
        ASSERT_TRUE(player->grounded());
        auto* cap = player->get_component<eng::CapsuleCollider>();
        const vec3 from = player->transform().position();
        const float stop = first_obstacle(from, cap->radius(), cap->height() * 0.5f);
        ASSERT_LT(stop, 30.f);  // the house is ahead
        const auto before = blocks();
        const int64_t broken = eng::FixedJoint::broken_count();

        engine().input().key_event("w", true);
        if (w.run) engine().input().key_event("left shift", true);
        run_real_seconds(5);
        engine().input().key_event("w", false);
        engine().input().key_event("left shift", false);
        run_real_seconds(0.5);

        EXPECT_EQ(eng::FixedJoint::broken_count(), broken);
        const auto after = blocks();
        ASSERT_EQ(after.size(), before.size());
        float moved = 0;
        for (const auto& [path, p] : after) moved = std::max(moved, glm::distance(p, before.at(path)));
        EXPECT_LT(moved, 0.03f);
        // Right in front of the block, not in it or past it.
        const vec3 to = player->transform().position();
        EXPECT_NEAR(to.z - from.z, stop - cap->radius(), 0.05f);
        EXPECT_NEAR(to.x, from.x, 0.05f);
        // The view keeps its near plane out of every collider but the player's own.
        eng::Object* view = player->cam.get();
        ASSERT_NE(view, nullptr);
        const float near = view->get_component<eng::Camera>()->nearClipPlane;
        for (eng::Collider* c : eng::Physics::OverlapSphere(view->transform().position(), near))
            EXPECT_TRUE(c->object() == player->object() || c->is_trigger()) << c->object()->path();
    }
}

}  // namespace
