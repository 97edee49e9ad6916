/*
 * Loads the fixed house scene by path through the scene manager.
 */
#include "shared/house.h"

#include "engine/core/engine.h"
#include "engine/services/scene_manager.h"

namespace shared {

void load_house(eng::Engine& engine) { engine.scenes().load_now_path(kHouseScene); }

}  // namespace shared
