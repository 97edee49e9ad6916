/*
 * Fills a grid with instances of one block template under a shared parent.
 */
#include "shared/welded_tower.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"

namespace shared {

eng::Object* welded_tower(eng::Engine& engine, int nx, int ny, int nz) {
    eng::Scene& s = engine.scene();
    eng::Object* cube = engine.templates().get("templates/blocks/stone_cube.json");
    eng::Object* tower = s.create_object("Tower");
    // The lower corner of the grid; blocks sit half a cell in from it. With nx = 4 it is at x = -2
    // and the centres run from -1.5 to 1.5.
    const eng::vec3 corner(-static_cast<float>(nx) * 0.5f, 0, -static_cast<float>(nz) * 0.5f);
    for (int y = 0; y < ny; ++y)
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                s.instantiate(*cube, corner + eng::vec3(x + 0.5f, y + 0.5f, z + 0.5f), eng::quat(1, 0, 0, 0),
                              &tower->transform());
    return tower;
}

}  // namespace shared
