/*
 * Forwards to the engine's own factory and adds nothing to it.
 */
#include "shared/make_engine.h"

#include "engine/app/services.h"
#include "engine/core/engine.h"

namespace shared {

std::unique_ptr<eng::Engine> make_engine() { return eng::make_engine(); }

}  // namespace shared
