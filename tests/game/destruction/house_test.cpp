// The shipped house on its test level: it stands on its joints, and an explosion at its
// door breaks blocks into tagged fragments, breaks joints and brings blocks down.
#include <map>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "shared/house.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

using game::Destructer;

class House : public test::DestructionFixture {
protected:
    House() {
        frame_time = 1.0 / 60;
        shared::load_house(engine());
    }
    std::map<std::string, eng::vec3> block_positions() {
        std::map<std::string, eng::vec3> out;
        for (eng::Object* o : scene().objects())
            if (auto* d = o->get_component<Destructer>(); d && !o->destroy_pending())
                out[o->path()] = o->transform().position();
        return out;
    }
};

// Untouched for a minute of game time: no joint breaks, no block moves by a centimetre, and the
// house goes to sleep.
TEST_F(House, StandsAMinuteThenSleeps) {
    const auto start = block_positions();
    ASSERT_EQ(start.size(), static_cast<size_t>(shared::kHouseBlocks));
    const int64_t before = eng::FixedJoint::broken_count();
    run_game_seconds(60);
    EXPECT_EQ(eng::FixedJoint::broken_count(), before);
    EXPECT_GT(joint_count(), 600);
    const auto later = block_positions();
    ASSERT_EQ(later.size(), start.size());
    float worst = 0;
    for (const auto& [path, p] : later) worst = std::max(worst, glm::length(p - start.at(path)));
    EXPECT_LT(worst, 0.01f);
    int awake = 0;
    for (eng::Object* o : scene().objects())
        if (auto* body = o->get_component<eng::Rigidbody>(); body && o->get_component<Destructer>())
            awake += !body->is_sleeping();
    EXPECT_EQ(awake, 0);
}

TEST_F(House, ExplosionAtTheDoorBringsPartOfItDown) {
    run_game_seconds(0.5);
    const auto start = block_positions();
    const int64_t broken = eng::FixedJoint::broken_count();
    eng::Object* boom = scene().create_object("Boom");
    boom->transform().set_position(eng::vec3(0, 1, -3.5f));
    auto* e = boom->add_component<game::Explosion>();
    e->Hit = 300;
    e->distance = 4;
    e->duration = 0.3f;
    e->maxRadTime = 0.1f;
    run_game_seconds(2);
    const auto later = block_positions();
    EXPECT_LT(later.size(), start.size());
    EXPECT_GT(live_fragments().size(), 20u);
    EXPECT_GT(eng::FixedJoint::broken_count(), broken);
    int fell = 0;
    for (const auto& [path, p] : later)
        if (start.at(path).y - p.y > 0.5f) ++fell;
    EXPECT_GT(fell, 0);
}

}  // namespace
