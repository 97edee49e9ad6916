/*
 * Start caches this object's agent, and Update copies the target's position to it as the new
 * destination.
 */
#include "game/player/NavTarget.h"

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

void NavTarget::describe(eng::Describe<NavTarget>& d) { RUBBLE_FIELD(d, target); }

void NavTarget::Start() {
    agent = get_component<eng::NavMeshAgent>();
    if (eng::NavMeshAgent* a = agent.get()) destination = a->destination();
}

void NavTarget::Update() {
    eng::NavMeshAgent* a = agent.get();
    eng::Object* t = target.get();
    if (!a || !t) return;
    // Read afresh each frame, so a moving target is followed; with no target the agent keeps its
    // last destination.
    destination = t->transform().position();
    a->SetDestination(destination);
}

}  // namespace game
