/*
 * Lists a block's type and material indexes for the type registry.
 */
#include "game/editor/Buildpref.h"

#include "engine/data/type_registry.h"

namespace game {

void Buildpref::describe(eng::Describe<Buildpref>& d) {
    RUBBLE_FIELD(d, type);
    RUBBLE_FIELD(d, mat);
}

}  // namespace game
