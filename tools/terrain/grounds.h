#pragma once
// The level terrains: heights in world units over the shared layout, play area already flat.
#include <vector>

// Green rolling hills: soft relief around the play area, round hills toward the edges.
std::vector<float> make_green_hills();

// A drier valley running east-west between steep, ridged slopes.
std::vector<float> make_dry_valley();
