#include "game/ui/register_hud.h"

#include "engine/data/type_registry.h"
#include "game/ui/FPSshower.h"
#include "game/ui/HUDController.h"
#include "game/ui/MusVolume.h"
#include "game/ui/StatBar.h"
#include "game/ui/Volume.h"

namespace game {

void register_hud() {
    eng::register_type<HUDController>("HUDController");
    eng::register_type<StatBar>("StatBar");
    eng::register_type<FPSshower>("FPSshower");
    eng::register_type<MusVolume>("MusVolume");
    eng::register_type<Volume>("Volume");
}

}  // namespace game
