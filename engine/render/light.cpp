/*
 * Registers each light with its scene's RenderWorld while enabled; the list is given a bare
 * pointer, so OnDisable has to undo what OnEnable did.
 */
#include "engine/render/light.h"

#include "engine/data/type_registry.h"
#include "engine/render/render_world.h"

namespace eng {

void Light::describe(Describe<Light>& d) {
    RUBBLE_FIELD(d, lightType);
    RUBBLE_FIELD(d, color);
    RUBBLE_FIELD(d, intensity);
    RUBBLE_FIELD(d, range);
    RUBBLE_FIELD(d, shadows);
}

vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { RenderWorld::of(scene()).lights.add(this); }
void Light::OnDisable() { RenderWorld::of(scene()).lights.remove(this); }

}  // namespace eng
