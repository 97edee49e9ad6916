/*
 * Registers the destruction component types and adds a dump section that counts what stands in the
 * current scene. The counting function captures nothing and walks the scene's objects afresh on
 * each run, so its figures describe that moment.
 */
#include "game/destruction/register_destruction.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/physics/fixed_joint.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Debries.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/ExplosionVisual.h"
#include "game/destruction/ImpactSounds.h"
#include "game/destruction/TerrainController.h"

namespace game {

void register_destruction() {
    RUBBLE_REGISTER(Destructer);
    RUBBLE_REGISTER(DebrieSet);
    RUBBLE_REGISTER(Debries);
    RUBBLE_REGISTER(Explosion);
    RUBBLE_REGISTER(ExplosionVisual);
    RUBBLE_REGISTER(ImpactSounds);
    RUBBLE_REGISTER(TerrainController);
    // Counts a person or a test reads at a glance: blocks standing, fragments, joints.
    eng::add_dump_section([](nlohmann::json& dump) {
        int blocks = 0, fragments = 0, joints = 0;
        // Without a scene the first three counts stay 0 and the section is still written.
        if (eng::engine().has_scene())
            for (eng::Object* o : eng::engine().scene().objects()) {
                // Objects that are inactive or awaiting destruction are left out of all three
                // counts, their joints included.
                if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
                // The tests are independent: one object may add to blocks, fragments and, once per
                // unbroken joint, to joints.
                if (auto* b = o->get_component<Destructer>(); b && !b->destroyed()) ++blocks;
                if (o->compare_tag("Debries")) ++fragments;
                for (const auto& c : o->components())
                    if (auto* j = dynamic_cast<eng::FixedJoint*>(c.get()); j && !j->broken()) ++joints;
            }
        dump["destruction"] = {{"blocks", blocks},
                               {"fragments", fragments},
                               {"joints", joints},
                               {"jointsBroken", eng::FixedJoint::broken_count()}};
    });
}

}  // namespace game
