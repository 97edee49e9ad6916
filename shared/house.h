#pragma once
// The house level: the settings, a static ground tagged "Finish" and the shipped house of 334
// welded blocks; tests and scripts place explosions at it.
namespace eng {
class Engine;
}

namespace shared {

// Its scene file, for runs of the game (`--scene`) as well as for load_house().
inline constexpr const char* kHouseScene = "scenes/destruction_test.json";
// Blocks in the shipped house (templates/maps/house.json), which the weapons level places too.
inline constexpr int kHouseBlocks = 334;

// Loads the house level at once and makes it the engine's active scene (game types registered).
void load_house(eng::Engine& engine);

}  // namespace shared
