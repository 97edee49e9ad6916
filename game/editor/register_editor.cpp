/*
 * Enters the five editor types in the type registry, one macro call for each, at the moment
 * register_editor is called.
 */
#include "game/editor/register_editor.h"

#include "engine/data/type_registry.h"
#include "game/editor/Builder.h"
#include "game/editor/Buildpref.h"
#include "game/editor/Cube.h"
#include "game/editor/Infoedit.h"
#include "game/editor/Placable.h"

namespace game {

void register_editor() {
    RUBBLE_REGISTER(Buildpref);
    RUBBLE_REGISTER(Placable);
    RUBBLE_REGISTER(Infoedit);
    RUBBLE_REGISTER(Cube);
    RUBBLE_REGISTER(Builder);
}

}  // namespace game
