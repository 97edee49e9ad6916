#include "voronoi.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<dvec3> spread_seeds(const Polytope& solid, const dvec3& half, int n, Rng& rng) {
    const double volume = solid.volume();
    // Poisson-disc-like spacing: a fraction of the mean cell size; relaxed when a seed
    // cannot find room after a few tries, so thin shapes still get their count.
    double spacing = 0.6 * std::cbrt(volume / n);
    std::vector<dvec3> seeds;
    while (int(seeds.size()) < n) {
        bool placed = false;
        for (int attempt = 0; attempt < 40 && !placed; ++attempt) {
            const dvec3 p(rng.range(-half.x, half.x), rng.range(-half.y, half.y), rng.range(-half.z, half.z));
            // Drawn in the bounding box; a point outside a wedge is a failed attempt.
            if (!solid.contains(p)) continue;
            const bool free = std::all_of(seeds.begin(), seeds.end(),
                                          [&](const dvec3& q) { return glm::length(p - q) >= spacing; });
            if (free) {
                seeds.push_back(p);
                placed = true;
            }
        }
        if (!placed) spacing *= 0.8;
    }
    return seeds;
}

Polytope cell_of(size_t i, const std::vector<dvec3>& seeds, const Polytope& solid, double gap) {
    Polytope cell = solid;
    // Nearest neighbours first: they cut the most, so later planes are often out of reach.
    std::vector<size_t> order;
    for (size_t j = 0; j < seeds.size(); ++j)
        if (j != i) order.push_back(j);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return glm::length(seeds[a] - seeds[i]) < glm::length(seeds[b] - seeds[i]);
    });
    for (size_t j : order) {
        const dvec3 d = seeds[j] - seeds[i];
        const double len = glm::length(d);
        if (len < 1e-9) continue;
        if ((len - gap) * 0.5 > cell.reach(seeds[i])) break;  // this and every later plane miss the cell
        const dvec3 n = d / len;
        cell.clip(n, glm::dot(n, (seeds[i] + seeds[j]) * 0.5) - gap * 0.5);
        if (cell.empty()) break;
    }
    return cell;
}

}  // namespace

std::vector<Polytope> fracture(const Polytope& solid, const dvec3& half, int pieces, double gap, Rng& rng, int relax) {
    std::vector<dvec3> seeds = spread_seeds(solid, half, std::max(pieces, 1), rng);
    std::vector<Polytope> cells;
    for (int round = 0;; ++round) {
        cells.clear();
        for (size_t i = 0; i < seeds.size(); ++i) cells.push_back(cell_of(i, seeds, solid, gap));
        if (round == relax) break;
        for (size_t i = 0; i < seeds.size(); ++i)
            if (!cells[i].empty()) seeds[i] = cells[i].centroid();
    }
    const double volume = solid.volume();
    std::erase_if(cells, [&](const Polytope& c) { return c.empty() || c.volume() < 1e-6 * volume; });
    return cells;
}
