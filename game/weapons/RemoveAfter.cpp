/*
 * Schedules its own object's removal as soon as it awakes, so delay must be set before then.
 */
#include "game/weapons/RemoveAfter.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"

namespace game {

void RemoveAfter::describe(eng::Describe<RemoveAfter>& d) { RUBBLE_FIELD(d, delay); }

void RemoveAfter::Awake() { scene().destroy(object(), delay); }

}  // namespace game
