#pragma once
// Voronoi fracture of a convex block: random seeds inside it, each cell the block cut by
// the planes halfway between its seed and every other seed.
#include <vector>

#include "polytope.h"
#include "rng.h"

// About `pieces` convex cells filling `solid`, which lies within the box of half extents
// `half` (make_box or make_wedge of it). Seeds are spread
// with a minimum spacing and moved to their cells' centroids `relax` times (Lloyd), so
// that pieces come out of similar size instead of slivers next to chunks. Neighbouring
// cells stay `gap` apart, so that fresh pieces touch without overlapping.
std::vector<Polytope> fracture(const Polytope& solid, const dvec3& half, int pieces, double gap, Rng& rng, int relax = 2);
