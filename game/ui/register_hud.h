#pragma once
// Registers the HUD (touch and desktop), pause menu, counter and volume components.
namespace game {
void register_hud();
}
