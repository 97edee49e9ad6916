/*
 * Hands the game's type registration to SceneFixture, and counts welds by testing every component
 * of the active scene's objects for being a FixedJoint.
 */
#include "tests/support/game/game_scene_fixture.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/fixed_joint.h"
#include "game/register_game.h"

namespace test {

GameSceneFixture::GameSceneFixture() : SceneFixture(game::register_game) {}

int GameSceneFixture::joint_count() {
    int n = 0;
    for (eng::Object* o : eng::scene().objects())
        for (const auto& c : o->components()) n += dynamic_cast<eng::FixedJoint*>(c.get()) != nullptr;
    return n;
}

}  // namespace test
