#include "tests/support/game/game_scene_fixture.h"

#include "game/register_game.h"

namespace test {

GameSceneFixture::GameSceneFixture() : SceneFixture(game::register_game) {}

}  // namespace test
