#pragma once
// Scenes for weapon tests: the settings record, ground, and weapon templates made in code, all
// on the real physics world.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/settings/scenesettings.h"
#include "game/weapons/Charge.h"
#include "tests/support/game/game_scene_fixture.h"

namespace test {

class WeaponsFixture : public GameSceneFixture {
protected:
    WeaponsFixture();
    ~WeaponsFixture() override;

    // The record's values at program start, with scatter 0 and visual explosions on.
    static void reset_record();
    // Time scale `scale` with the physics step the game speed gives it (scale * 0.03 / 0.9).
    void game_speed(float scale);

    // A settings component with the given switches (explosion multiplier 1); keeps the game speed.
    game::scenesettings* settings(bool smoke = true, bool lights = true);
    // Static ground tagged "Finish", its top at y = 0, 200 units wide.
    eng::Object* ground();
    // A charge template: tag "Rocket", the charge's values, optionally a box collider and a body.
    eng::Object* charge_template(const std::string& name, bool collider, bool body);
    // A template with one tagged, empty object (explosion visuals, sounds, smoke, markers).
    eng::Object* plain_template(const std::string& name, const std::string& tag = "Untagged");
    // An explosion template (a ForceExplosion).
    eng::Object* explosion_template();

    // Live (not being removed) objects with the tag, and with the name.
    std::vector<eng::Object*> live_tagged(const std::string& tag);
    std::vector<eng::Object*> live_named(const std::string& name);
};

}  // namespace test
