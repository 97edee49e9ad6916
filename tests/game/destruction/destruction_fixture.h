#pragma once
// Scenes for destruction tests: blocks, ground, fragment templates and the settings record,
// all on the real physics world.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/destruction/Destructer.h"
#include "game/settings/scenesettings.h"
#include "tests/support/game/game_scene_fixture.h"

namespace test {

class DestructionFixture : public GameSceneFixture {
protected:
    DestructionFixture();
    ~DestructionFixture() override;

    // The record's values at program start, with better physics off (fragment tests read
    // velocities that the swept test would not change anyway).
    static void reset_record();

    // A settings component with the given switches; keeps game speed 1 and a 0.02 s step.
    game::scenesettings* settings(bool collapses = true, bool collision_damage = true);
    // Static ground tagged "Finish", its top at y = 0.
    eng::Object* ground();
    // A block: box collider of `size` and a Destructer of `join_type`, optionally under `parent`.
    eng::Object* block(const std::string& name, const eng::vec3& position, int join_type,
                       const eng::vec3& size = eng::vec3(1), eng::Object* parent = nullptr);
    // A fragment-set template made in code: `pieces` boxes of `piece_size`, tagged "Debries",
    // spread along x around the set's origin.
    eng::Object* fragment_template(int pieces, float piece_size = 0.4f);
    // Gives `b` `records` fragment records, each with the one template `t`.
    static void give_records(eng::Object* b, int records, eng::Object* t);

    // Objects tagged "Debries" that are not being removed.
    std::vector<eng::Object*> live_fragments();
    static eng::vec3 velocity_of(eng::Object* o);
};

}  // namespace test
