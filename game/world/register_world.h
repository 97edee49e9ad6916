#pragma once

namespace game {

// Registers the world's dressing: props scattered over a level's terrain.
void register_world();

}  // namespace game
