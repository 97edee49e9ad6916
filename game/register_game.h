#pragma once
// Registers every game component type with the engine; called once by the executable and tests.
namespace game {
void register_game();
}
