/*
 * Makes the GDPL and GameRating component types known to the engine's type registry.
 */
#include "game/prompts/register_prompts.h"

#include "engine/data/type_registry.h"
#include "game/prompts/GDPL.h"
#include "game/prompts/GameRating.h"

namespace game {

void register_prompts() {
    RUBBLE_REGISTER(GDPL);
    RUBBLE_REGISTER(GameRating);
}

}  // namespace game
