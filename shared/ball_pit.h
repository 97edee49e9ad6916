#pragma once
// Loose bodies dropped on a ground the caller made (its top at y = 0): balls scattered at random,
// and a heap of small cubes.
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Object;
class Scene;
}  // namespace eng

namespace shared {

// `count` balls named "Ball" of `radius` and mass 1 on `layer`, over x and z in -18..18 and y in
// 1..12, each sliding sideways at up to 6 m/s; every number is drawn from `rng`, in ball order.
std::vector<eng::Object*> ball_pit(eng::Scene& s, std::mt19937& rng, int count, float radius, int layer);

// Where cube i of the heap starts: a loose 20 x 20 column 0.4 apart, 400 cubes a layer.
eng::vec3 pile_position(int i);
// `count` cubes named "Box" of half-extent `half` with default bodies, at pile_position(0..count-1).
std::vector<eng::Object*> cube_pile(eng::Scene& s, int count, float half);

}  // namespace shared
