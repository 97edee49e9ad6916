/*
 * Lists the screen effects of a scene in its render world, each type in its own list, from
 * OnEnable until OnDisable.
 */
#include "engine/render/post_effects.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void AmbientOcclusion::describe(Describe<AmbientOcclusion>& d) {
    RUBBLE_FIELD(d, intensity);
    RUBBLE_FIELD(d, radius);
}
// RenderWorld::of() makes the world if the scene has none yet, so effects can be enabled in any
// order.
void AmbientOcclusion::OnEnable() { RenderWorld::of(scene()).ambient_occlusions.add(this); }
void AmbientOcclusion::OnDisable() { RenderWorld::of(scene()).ambient_occlusions.remove(this); }

void Vignette::describe(Describe<Vignette>& d) {
    RUBBLE_FIELD(d, intensity);
    RUBBLE_FIELD(d, smoothness);
}
void Vignette::OnEnable() { RenderWorld::of(scene()).vignettes.add(this); }
void Vignette::OnDisable() { RenderWorld::of(scene()).vignettes.remove(this); }

}  // namespace eng
