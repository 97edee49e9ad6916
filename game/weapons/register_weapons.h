#pragma once
// Registers the weapon components: charges, launcher, rockets, tool explosions, balls, the gun.
namespace game {
void register_weapons();
}
