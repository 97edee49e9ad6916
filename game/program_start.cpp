/*
 * Runs the consent step first, then the rating prompt's.
 */
#include "game/program_start.h"

#include "game/prompts/GDPL.h"
#include "game/prompts/GameRating.h"

namespace game {

void program_start() {
    GDPL::program_start();
    GameRating::program_start();
}

}  // namespace game
