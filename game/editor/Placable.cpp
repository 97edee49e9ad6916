#include "game/editor/Placable.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"

namespace game {

bool ghost_may_touch(const std::string& tag) { return tag == "Finish" || tag == "Build"; }

bool overlap_forgotten(double now, float lastcheck) { return now >= static_cast<double>(lastcheck) + kOverlapForgetTime; }

void Placable::describe(eng::Describe<Placable>& d) {
    RUBBLE_FIELD(d, canbuild);
    RUBBLE_FIELD(d, lastcheck);
}

void Placable::Start() {
    // Slightly smaller than the block, so a ghost merely touching its neighbours stays valid.
    if (get_component<eng::MeshCollider>()) {
        transform().set_local_scale(transform().local_scale() * 0.97f);
    } else if (auto* box = get_component<eng::BoxCollider>()) {
        box->set_size(box->size() * 0.95f);
    }
    start_sequence(Checker());
}

void Placable::OnTriggerEnter(eng::Collider& other) {
    if (ghost_may_touch(other.object()->tag())) return;
    canbuild = false;
}

void Placable::OnTriggerStay(eng::Collider& other) {
    if (ghost_may_touch(other.object()->tag())) return;
    canbuild = false;
    lastcheck = static_cast<float>(eng::time().game());
}

void Placable::OnTriggerExit(eng::Collider& other) {
    if (ghost_may_touch(other.object()->tag())) return;
    // The next step's stay sets it back if another offender still overlaps.
    canbuild = true;
}

eng::Seq Placable::Checker() {
    // A removed block may vanish without an exit: forget an overlap not seen for a while.
    for (;;) {
        if (overlap_forgotten(eng::time().game(), lastcheck)) canbuild = true;
        co_await eng::wait_real(kCheckerPeriod);
    }
}

}  // namespace game
