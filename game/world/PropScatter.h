#pragma once
// Dresses a level's terrain: trees, bushes, rocks, fences and ruins scattered over the ground of
// the terrain it sits under, the same every run. The props are children of this object, so
// they go and come with their terrain when a level switches terrains. Props with a collider
// are static; the ground the maps stand on stays clear.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/mesh.h"
#include "engine/render/material.h"

namespace eng {
template <class T>
class Describe;
class Terrain;
}  // namespace eng

namespace game {

// One kind of prop and how it is placed.
struct PropKind {
    eng::MeshRef mesh;                          // what is placed (stands on y = 0)
    std::vector<eng::MaterialRef> materials;    // per submesh slot
    float weight = 1;                           // share of the props that are of this kind
    eng::vec2 scale{1, 1};                      // smallest and largest size, uniform
    eng::vec3 colliderSize{0};                  // static box in mesh units; all 0: none (walked through)
    eng::vec3 colliderCenter{0};                // the box's centre in mesh units
    int run = 1;                                // pieces laid end to end along the prop's x (fences)
    float runLength = 3;                        // mesh units from one piece of a run to the next
    float sink = 0.1f;                          // metres pushed into the ground, so slopes show no gap
    float tilt = 0;                             // largest lean in degrees (rocks lie at odd angles)

    static void describe(eng::Describe<PropKind>& d);
};

class PropScatter final : public eng::Component {
public:
    std::vector<PropKind> kinds;   // what may be placed
    int count = 100;               // props placed (a run of fence counts once)
    int seed = 1;                  // the layout; the same seed gives the same place
    float innerRadius = 70;        // metres from the world's origin kept clear (maps stand within 60)
    float outerRadius = 240;       // metres from the origin; beyond it nothing is placed
    float maxSlope = 30;           // steepest ground in degrees a prop stands on
    int clusters = 0;              // groves: most props gather round this many centres (0: even)
    float clusterSpread = 14;      // metres: how far a grove's props stray from its centre

    void Start() override;
    static void describe(eng::Describe<PropScatter>& d);

    // Props placed so far (children of this object).
    int placed() const { return placed_; }

private:
    void scatter(const eng::Terrain& terrain);
    int placed_ = 0;
    bool done_ = false;
};

}  // namespace game
