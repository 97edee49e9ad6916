/*
 * Adds ParticleSystem, the one component type here, to the type registry.
 */
#include "engine/particles/register_particles.h"

#include "engine/data/type_registry.h"
#include "engine/particles/particle_system.h"

namespace eng {

void register_particles() { RUBBLE_REGISTER(ParticleSystem); }

}  // namespace eng
