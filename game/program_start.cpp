#include "game/program_start.h"

#include "game/prompts/GDPL.h"

namespace game {

void program_start() {
    GDPL::program_start();
}

}  // namespace game
