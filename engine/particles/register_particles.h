#pragma once
// Registers the particle component types with the type registry.

namespace eng {

// ParticleSystem; safe to call more than once.
void register_particles();

}  // namespace eng
