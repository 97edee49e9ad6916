#pragma once

namespace game {

// Registers the map catalogue and the level boundary.
void register_maps();

}  // namespace game
