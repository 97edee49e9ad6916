/*
 * Hands the HUD, menu and volume component classes to the registration macro in one place. Each
 * class named in the list needs its header included above.
 */
#include "game/ui/register_hud.h"

#include "engine/data/type_registry.h"
#include "game/ui/BootLoader.h"
#include "game/ui/DesktopHUD.h"
#include "game/ui/FPSshower.h"
#include "game/ui/HUDController.h"
#include "game/ui/MusVolume.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pausepress.h"
#include "game/ui/Quitter.h"
#include "game/ui/SliderReadout.h"
#include "game/ui/StatBar.h"
#include "game/ui/Volume.h"

namespace game {

// A new HUD component needs a line here besides its own describe, or this call leaves it
// unregistered.
void register_hud() {
    RUBBLE_REGISTER(HUDController);
    RUBBLE_REGISTER(StatBar);
    RUBBLE_REGISTER(FPSshower);
    RUBBLE_REGISTER(DesktopHUD);
    RUBBLE_REGISTER(MusVolume);
    RUBBLE_REGISTER(Volume);
    RUBBLE_REGISTER(PauseMenu);
    RUBBLE_REGISTER(Pausepress);
    RUBBLE_REGISTER(SliderReadout);
    RUBBLE_REGISTER(BootLoader);
    RUBBLE_REGISTER(Quitter);
}

}  // namespace game
