#pragma once
// Registers the terrain component types and the terrains' part of the scene dump.

namespace eng {

// Terrain and TerrainCollider, and the "terrains" dump section; safe to call more than once.
void register_terrain();

}  // namespace eng
