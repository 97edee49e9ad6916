#pragma once
// Scenes for terrain and ground-effect tests: a real Terrain with its collider and controller,
// the settings component with the shipped dust templates, and explosions, on the real physics world.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/terrain/terrain.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/TerrainController.h"
#include "game/settings/scenesettings.h"
#include "tests/support/game/game_scene_fixture.h"

namespace test {

class CraterFixture : public GameSceneFixture {
protected:
    // Game speed 1, 0.02 s frames and physics steps, the record's start values.
    CraterFixture();
    ~CraterFixture() override;

    // A terrain tagged "Finish" of `samples` a side over `size` with its corner at `corner`,
    // flat at the normalized `level`, with a TerrainCollider; `controller` adds the TerrainController.
    eng::Terrain* terrain(int samples, const eng::vec3& size, const eng::vec3& corner, float level,
                          bool controller = true);
    // The settings component with the three dust templates; explosion power multiplier 1.
    game::scenesettings* settings(bool collapses, bool terrain_deform, bool extra_debris = true);
    // An explosion made as charges make one: a new object, values set before its start step.
    game::Explosion* explosion(const eng::vec3& at, float hit, float distance, float duration,
                               float max_rad_time = 0.1f, const eng::quat& rotation = eng::quat(1, 0, 0, 0));

    // Every normalized height of the terrain, index z * W + x.
    static std::vector<float> heights(const eng::Terrain& t);
    // Live objects with this name (removals that have not taken effect are left out).
    std::vector<eng::Object*> named(const std::string& name);

    static void reset_record();
};

}  // namespace test
