/*
 * Makes the physics components known to the type registry and adds the rigid body and broken joint
 * counts to the dump, once per process.
 */
#include "engine/physics/register_physics.h"

#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace eng {

void register_physics() {
    // Later calls return at once; otherwise the types and the dump section would be added again.
    static bool done = false;
    if (done) return;
    done = true;
    RUBBLE_REGISTER(Rigidbody);
    RUBBLE_REGISTER(Collider);
    RUBBLE_REGISTER_DERIVED(BoxCollider, Collider);
    RUBBLE_REGISTER_DERIVED(SphereCollider, Collider);
    RUBBLE_REGISTER_DERIVED(CapsuleCollider, Collider);
    RUBBLE_REGISTER_DERIVED(MeshCollider, Collider);
    RUBBLE_REGISTER(FixedJoint);
    // The lambda reads both counters whenever it runs, not their values at registration.
    add_dump_section([](nlohmann::json& d) {
        d["counts"]["rigidbodies"] = Rigidbody::live_count();
        d["jointsBroken"] = FixedJoint::broken_count();
    });
}

}  // namespace eng
