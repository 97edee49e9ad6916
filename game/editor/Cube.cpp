#include "game/editor/Cube.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/physics/collider.h"
#include "game/editor/Builder.h"
#include "game/maps/Mapper.h"

namespace game {

void Cube::describe(eng::Describe<Cube>&) {}

void Cube::Start() { start_sequence(Guard()); }

eng::Seq Cube::Guard() {
    co_await eng::wait_real(kSpawnGuardTime);
    scene().destroy(this);
}

namespace {

// The editor sits on the rig beside the map catalogue; a scene without one has a rig of its own.
Builder* cube_editor(const eng::Scene& scene) {
    if (const Mapper* m = Mapper::M)
        if (auto* b = m->object()->get_component<Builder>()) return b;
    for (const eng::Object* root : scene.roots())
        if (auto* b = root->get_component_in_children<Builder>()) return b;
    return nullptr;
}

}  // namespace

void Cube::OnTriggerEnter(eng::Collider& other) {
    if (acted_ || !other.object()->compare_tag("Debries")) return;
    acted_ = true;
    if (Builder* b = cube_editor(scene())) b->BlockDead();
    // The guard sits on the block's root; the block goes with it.
    remove_now(object());
}

}  // namespace game
