/*
 * Writes the static settings back one by one; a fixture wanting other values must set them after
 * this call.
 */
#include "tests/support/game/settings_record.h"

#include "game/settings/scenesettings.h"

namespace test {

void reset_settings_record() {
    using game::scenesettings;
    // The pointer is cleared so that it cannot refer to a component of an earlier test's scene.
    scenesettings::SS = nullptr;
    scenesettings::NP = true;
    scenesettings::type = 0;
    scenesettings::col = 1;
    scenesettings::glas = 0;
    scenesettings::liteexpl = 1;
    scenesettings::debries = 10;
    scenesettings::explosion = 1;
    scenesettings::explosionpack = 1;
    scenesettings::reloadmultiply = 1;
    scenesettings::rate = 0.3f;
    scenesettings::FDT = 0.9f;
    scenesettings::sens = 1;
    scenesettings::MscV = 0.1f;
    scenesettings::FXV = 0.1f;
    scenesettings::MastV = 1;
    scenesettings::FOV = 60;
    scenesettings::Scat = 10;
    scenesettings::debris_budget = 1000;
}

}  // namespace test
