#pragma once
// The welded tower: the shipped stone cube stacked into a block of nx x ny x nz, which the
// blocks weld together (and to the ground) themselves in their first 0.15 s.
namespace eng {
class Engine;
class Object;
}  // namespace eng

namespace shared {

// Builds the tower in the engine's active scene, centred on the origin and standing on y = 0,
// every block a child of one new object "Tower" (returned), made in y, z, x order. Needs the
// game's types registered and a ground tagged "Finish" for the bottom layer to weld to.
eng::Object* welded_tower(eng::Engine& engine, int nx, int ny, int nz);

}  // namespace shared
