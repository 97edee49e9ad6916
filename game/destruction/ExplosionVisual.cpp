/*
 * Start trims the effect once, removing smoke and light parts independently according to the
 * level's switches; switches changed after that have no effect on this instance.
 */
#include "game/destruction/ExplosionVisual.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "game/destruction/scene_switches.h"

namespace game {

void ExplosionVisual::describe(eng::Describe<ExplosionVisual>& d) {
    RUBBLE_FIELD(d, smokeObj);
    RUBBLE_FIELD(d, lightObj);
}

void ExplosionVisual::Start() {
    if (!smoke_on())
        for (const auto& o : smokeObj) scene().destroy(o.get());
    if (!lights_on())
        for (const auto& o : lightObj) scene().destroy(o.get());
}

}  // namespace game
