/*
 * Registers the environment's fields with the type description and lists the component in its
 * scene's RenderWorld while it is enabled, which is where the frame builder looks for one per
 * view.
 */
#include "engine/render/environment.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void Environment::describe(Describe<Environment>& d) {
    RUBBLE_FIELD(d, skyZenith);
    RUBBLE_FIELD(d, skyHorizon);
    RUBBLE_FIELD(d, groundColor);
    RUBBLE_FIELD(d, ambientIntensity);
    RUBBLE_FIELD(d, fogDensity);
    RUBBLE_FIELD(d, fogHeightFalloff);
    RUBBLE_FIELD(d, exposure);
    RUBBLE_FIELD(d, sunSize);
    RUBBLE_FIELD(d, cloudCover);
}

void Environment::OnEnable() { RenderWorld::of(scene()).environments.add(this); }
void Environment::OnDisable() { RenderWorld::of(scene()).environments.remove(this); }

}  // namespace eng
