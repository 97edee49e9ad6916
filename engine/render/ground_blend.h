#pragma once
// Which ground material a terrain sample shows: grass on level ground, rock on steep slopes the
// level was built with, dirt where explosions dug in or threw earth up, scorched where they dug deep.
namespace eng {

class Terrain;

// How far the ground near a sample moved from the heights it started with (world units). Each is
// the largest change within a couple of samples, faded with distance, so a crater's dirt is a disc.
struct GroundChange {
    float dug = 0;     // lowered
    float raised = 0;  // thrown up (a crater's rim)
};

// Shares of the ground materials at one sample: grass + rock + dirt = 1.
struct GroundBlend {
    float grass = 1;
    float rock = 0;
    float dirt = 0;
    float scorch = 0;  // 0..1: how much of the dirt is burnt dark
};

// The change around sample (x, z) against the terrain's starting heightmap (none when its grid differs).
GroundChange ground_change(const Terrain& t, int x, int z);
// The blend of a surface whose normal has the vertical component `up`, with the change around it.
GroundBlend ground_blend(float up, const GroundChange& c);
// Both for sample (x, z), with the normal the drawn mesh uses.
GroundBlend ground_blend_at(const Terrain& t, int x, int z);

}  // namespace eng
