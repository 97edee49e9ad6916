#pragma once
// Registers the HUD, counter and volume components.
namespace game {
void register_hud();
}
