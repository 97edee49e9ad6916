/*
 * Passes a call of the registered Quit method on to the engine as a quit request.
 */
#include "game/ui/Quitter.h"

#include "engine/core/engine.h"
#include "engine/data/type_registry.h"

namespace game {

void Quitter::describe(eng::Describe<Quitter>& d) { RUBBLE_METHOD(d, Quit); }

void Quitter::Quit() { eng::engine().request_quit(); }

}  // namespace game
