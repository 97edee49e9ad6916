#pragma once
// Registers the HUD (touch and desktop), counter and volume components.
namespace game {
void register_hud();
}
