#pragma once
// The game's test fixture: the engine's fixture with the game's component types registered too.
#include "tests/support/scene_fixture.h"

namespace test {

class GameSceneFixture : public SceneFixture {
protected:
    GameSceneFixture();
    // Welds in the active scene: fixed joints on any object.
    static int joint_count();
};

}  // namespace test
