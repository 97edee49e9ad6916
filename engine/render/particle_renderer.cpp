/*
 * Lists a particle renderer in its scene's render world while it is enabled, and finds the
 * particle system whose particles it shows.
 */
#include "engine/render/particle_renderer.h"

#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void ParticleRenderer::describe(Describe<ParticleRenderer>& d) {
    RUBBLE_FIELD(d, material);
    RUBBLE_FIELD(d, blend);
    RUBBLE_FIELD(d, lit);
    RUBBLE_FIELD(d, softness);
    RUBBLE_FIELD(d, flipbookColumns);
    RUBBLE_FIELD(d, flipbookRows);
    RUBBLE_FIELD(d, spin);
}

// No pointer is kept: each call looks the system up again, so callers must check for nullptr each
// time.
ParticleSystem* ParticleRenderer::system() const { return get_component<ParticleSystem>(); }

void ParticleRenderer::OnEnable() { RenderWorld::of(scene()).particles.add(this); }
void ParticleRenderer::OnDisable() { RenderWorld::of(scene()).particles.remove(this); }

}  // namespace eng
