#pragma once
// Draws the Terrain on the same object: grass on flat ground, rock on steep slopes, dirt where craters dug in.
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

template <class T>
class Describe;
class Terrain;

class TerrainRenderer final : public Component {
public:
    MaterialRef flat;        // level ground (grass); empty: materials/terrain_grass.json
    MaterialRef steep;       // slopes steeper than about 40 degrees (rock); empty: materials/rock.json
    MaterialRef dug;         // ground below its starting height (dirt); empty: materials/dirt.json
    float tiling = 6;        // world units per texture repeat
    bool castShadows = true;

    // The terrain drawn, nullptr when the object has none.
    Terrain* terrain() const;

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<TerrainRenderer>& d);
};

}  // namespace eng
