/*
 * Adds the Mapper and Offer types to the type registry in one call.
 */
#include "game/maps/register_maps.h"

#include "engine/data/type_registry.h"
#include "game/maps/Mapper.h"
#include "game/maps/Offer.h"

namespace game {

void register_maps() {
    RUBBLE_REGISTER(Mapper);
    RUBBLE_REGISTER(Offer);
}

}  // namespace game
