// The second level's watchtower: the level starts with it, and it stands on its welds.
#include <map>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/fixed_joint.h"
#include "engine/services/scene_manager.h"
#include "game/destruction/Destructer.h"
#include "game/settings/scenesettings.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

using game::Destructer;
using game::scenesettings;

// Blocks in templates/maps/tower.json.
constexpr size_t kTowerBlocks = 226;

class Tower : public test::DestructionFixture {
protected:
    Tower() {
        engine().scenes().load_build_list();
        engine().scenes().load_now(3);
    }
    std::map<std::string, eng::vec3> block_positions() {
        std::map<std::string, eng::vec3> out;
        for (eng::Object* o : scene().objects())
            if (o->get_component<Destructer>() && !o->destroy_pending()) out[o->path()] = o->transform().position();
        return out;
    }
};

// Twenty game seconds untouched: every block where it was put, no weld broken.
TEST_F(Tower, StandsOnItsWeldsOnTheSecondLevel) {
    run_frames(2);  // the map catalogue builds it when the level starts
    const auto start = block_positions();
    ASSERT_EQ(start.size(), kTowerBlocks);
    for (const auto& [path, p] : start) EXPECT_GE(p.y, 10) << path << " is below the flat ground";
    const int64_t before = eng::FixedJoint::broken_count();
    run_game_seconds(20);
    EXPECT_EQ(eng::FixedJoint::broken_count(), before);
    const auto later = block_positions();
    ASSERT_EQ(later.size(), start.size());
    float worst = 0;
    std::string which;
    for (const auto& [path, p] : later)
        if (const float d = glm::length(p - start.at(path)); d > worst) worst = d, which = path;
    EXPECT_LT(worst, 0.02f) << which;
}

}  // namespace
