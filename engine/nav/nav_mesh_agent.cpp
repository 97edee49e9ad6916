/*
 * Keeps an agent's settings and destination, and passes requests on to the scene's NavWorld.
 * Enabling adds the agent there and disabling removes it; in between, new destinations, resets and
 * warps are forwarded.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/type_registry.h"
#include "engine/nav/nav_world.h"

namespace eng {

// has_target_ is not copied, so hasPath() is false on the copy although it holds the same
// destination.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o), speed(o.speed), angularSpeed(o.angularSpeed), acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance), radius(o.radius), height(o.height), baseOffset(o.baseOffset),
      destination_(o.destination_) {}

void NavMeshAgent::describe(Describe<NavMeshAgent>& d) {
    RUBBLE_FIELD(d, speed);
    RUBBLE_FIELD(d, angularSpeed);
    RUBBLE_FIELD(d, acceleration);
    RUBBLE_FIELD(d, stoppingDistance);
    RUBBLE_FIELD(d, radius);
    RUBBLE_FIELD(d, height);
    RUBBLE_FIELD(d, baseOffset);
    d.property("destination", &NavMeshAgent::destination, &NavMeshAgent::set_destination);
    RUBBLE_METHOD(d, ResetPath);
}

void NavMeshAgent::set_destination(const vec3& d) { SetDestination(d); }

bool NavMeshAgent::SetDestination(const vec3& d) {
    if (!finite(d)) return false;
    destination_ = d;
    has_target_ = true;
    // Without an object or a running scene the destination is only stored, and the result is
    // false.
    NavWorld* w = object() && object()->scene().running() ? object()->scene().system<NavWorld>() : nullptr;
    if (w) w->destination_changed(this);
    const NavMesh* m = w ? w->mesh() : nullptr;
    vec3 snapped;
    // False does not undo the request: the destination and has_target_ stay set.
    return m && m->sample_position(d, vec3(2, 4, 2), snapped);
}

void NavMeshAgent::ResetPath() {
    has_target_ = false;
    if (NavWorld* w = scene().system<NavWorld>()) w->reset(this);
}

bool NavMeshAgent::Warp(const vec3& p) {
    if (!finite(p)) return false;
    NavWorld* w = scene().system<NavWorld>();
    if (!w) {
        // With no NavWorld the object is placed directly: p.y = 2 with baseOffset 0.5 puts it at
        // 2.5.
        transform().set_position(p + vec3(0, baseOffset, 0));
        return false;
    }
    return w->warp(this, p);
}

void NavMeshAgent::OnEnable() { NavWorld::of(scene()).add_agent(this); }

void NavMeshAgent::OnDisable() {
    if (NavWorld* w = scene().system<NavWorld>()) w->remove_agent(this);
}

}  // namespace eng
