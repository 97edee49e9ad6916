#pragma once
// Voronoi fracture of a box: random seeds inside it, each cell the box cut by the
// planes halfway between its seed and every other seed.
#include <vector>

#include "polytope.h"
#include "rng.h"

// About `pieces` convex cells filling the box of half extents `half`. Seeds are spread
// with a minimum spacing and moved to their cells' centroids `relax` times (Lloyd), so
// that pieces come out of similar size instead of slivers next to chunks. Neighbouring
// cells stay `gap` apart, so that fresh pieces touch without overlapping.
std::vector<Polytope> fracture_box(const dvec3& half, int pieces, double gap, Rng& rng, int relax = 2);
