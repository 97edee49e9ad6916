/*
 * Spawns an explosion once, on Start, at its own pose. The liteexpl setting picks one of two sets,
 * each with a visual and a list of force objects; the debries setting picks the list entry. Only
 * the visual depends on the explosion setting.
 */
#include "game/weapons/ToolExpl.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "game/settings/scenesettings.h"

namespace game {

void ToolExpl::describe(eng::Describe<ToolExpl>& d) {
    RUBBLE_FIELD(d, Explosion);
    RUBBLE_FIELD(d, ForceExplosion);
    RUBBLE_FIELD(d, ExplosionFast);
    RUBBLE_FIELD(d, ForceExplosionFast);
}

// With four elements, debries 0 gives 0, 2 gives 1 and 5 gives 3. An empty list gives -1, as does
// a single element with debries 2, and Start then spawns no force object.
int ToolExpl::force_index(int debries, int count) {
    // 0 keeps no fragment, 1 and 2 few; every higher retention takes the last element.
    int i = debries <= 0 ? 0 : (debries <= 2 ? 1 : count - 1);
    return i < count ? i : -1;
}

void ToolExpl::Start() {
    const bool lite = scenesettings::liteexpl != 0;
    const eng::Ref<eng::Object>& visual = lite ? Explosion : ExplosionFast;
    const std::vector<eng::Ref<eng::Object>>& forces = lite ? ForceExplosion : ForceExplosionFast;
    const eng::vec3 at = transform().position();
    const eng::quat rot = transform().rotation();
    if (scenesettings::explosion == 1 && visual) scene().instantiate(*visual, at, rot);
    const int i = force_index(scenesettings::debries, static_cast<int>(forces.size()));
    if (i >= 0 && forces[static_cast<size_t>(i)]) scene().instantiate(*forces[static_cast<size_t>(i)], at, rot);
}

}  // namespace game
