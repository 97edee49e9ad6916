/*
 * Walks a scene's agents over its navigation mesh with a Detour crowd and copies the result back
 * to their objects. An agent gets its crowd slot in place, its destination goes out through
 * send_target, and step drives both and then reads back position, velocity and remaining distance.
 * Two marks on the agent carry the state between calls: crowd_index_ is -1 while it is not in the
 * crowd, and target_sent_ tells whether the crowd is walking it to its destination. The crowd
 * works on the mesh's data, so it must be freed before the mesh is replaced.
 */
#include "engine/nav/nav_world.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_agent.h"

namespace eng {

namespace {

constexpr int kMaxAgents = 128;
constexpr float kMaxAgentRadius = 4;
// How far from the mesh an agent or a destination may be and still count as on it.
const float kSearch[3] = {2, 4, 2};
// A destination that moved less than this keeps the path already planned.
constexpr float kReplanDistance = 0.25f;

vec3 to_vec(const float* p) { return vec3(p[0], p[1], p[2]); }

// Distance along the ground: a destination above the mesh (a standing player's eyes) is as near
// as the point of the mesh beneath it.
float flat_distance(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }

dtCrowdAgentParams params_of(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    // The crowd is initialised with kMaxAgentRadius as its largest radius, so no agent may go past
    // it. The ranges below scale with the clamped value: a radius of 0.5 gives 6 and 15 units.
    p.radius = clamp(a.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2;
    return p;
}

bool finite_settings(const NavMeshAgent& a) {
    return std::isfinite(a.speed) && std::isfinite(a.acceleration) && std::isfinite(a.radius) &&
           std::isfinite(a.height) && std::isfinite(a.stoppingDistance) && std::isfinite(a.baseOffset);
}

// Path length still ahead: along the corners the crowd steers by, then straight to the target.
float remaining_of(const dtCrowdAgent& ag) {
    vec3 at = to_vec(ag.npos);
    float d = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
        const vec3 c = to_vec(&ag.cornerVerts[i * 3]);
        d += glm::length(c - at);
        at = c;
    }
    // Agent at x = 0, corners at 3 and 5, target at 9: 3 + 2 + 4 = 9. The last leg ignores
    // obstacles, so the sum can be too short while the path still has turns beyond the known
    // corners.
    return d + glm::length(to_vec(ag.corridor.getTarget()) - at);
}

}  // namespace

NavWorld& NavWorld::of(Scene& scene) {
    if (NavWorld* w = scene.system<NavWorld>()) return *w;
    return scene.add_system(std::make_unique<NavWorld>());
}

NavWorld::NavWorld() = default;

// This body runs before the members are destroyed, so the crowd goes before mesh_.
NavWorld::~NavWorld() { dtFreeCrowd(crowd_); }

// A null mesh leaves the scene without a crowd; the agents stay listed and are placed when a later
// mesh arrives.
void NavWorld::set_mesh(std::unique_ptr<NavMesh> mesh) {
    // Slots of the old crowd mean nothing in the next one, so each agent gives its slot up while
    // that crowd still exists.
    for (auto& r : agents_)
        if (NavMeshAgent* a = r.get()) unplace(a);
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_ = std::move(mesh);
    if (!mesh_) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_->detour())) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    for (auto& r : agents_)
        if (NavMeshAgent* a = r.get()) place(a);
}

void NavWorld::add_agent(NavMeshAgent* a) {
    for (auto& r : agents_)
        if (r.get() == a) return;
    agents_.emplace_back(a);
    place(a);
}

void NavWorld::remove_agent(NavMeshAgent* a) {
    unplace(a);
    std::erase_if(agents_, [a](const Ref<NavMeshAgent>& r) { return !r || r.get() == a; });
}

void NavWorld::place(NavMeshAgent* a) {
    // Agents that can't be placed now are not dropped: step tries again each time, so a corrected
    // setting or a freed slot is picked up.
    if (!crowd_ || a->crowd_index_ >= 0 || !finite_settings(*a)) return;
    const vec3 p = a->transform().position() - vec3(0, a->baseOffset, 0);
    const float pos[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    float nearest[3];
    dtQueryFilter filter;
    mesh_->query()->findNearestPoly(pos, kSearch, &filter, &ref, nearest);
    // A zero ref means no polygon lies within reach, and nearest then holds nothing usable.
    if (!ref) return;
    const dtCrowdAgentParams params = params_of(*a);
    // The result is -1 when all kMaxAgents slots are taken.
    a->crowd_index_ = crowd_->addAgent(nearest, &params);
    if (a->crowd_index_ < 0) return;
    a->target_sent_ = false;
    // The object snaps to the mesh at once: a surface at y = 0.2 and a baseOffset of 1 put it at y
    // = 1.2.
    a->transform().set_position(to_vec(nearest) + vec3(0, a->baseOffset, 0));
}

void NavWorld::unplace(NavMeshAgent* a) {
    if (crowd_ && a->crowd_index_ >= 0) crowd_->removeAgent(a->crowd_index_);
    a->crowd_index_ = -1;
    a->target_sent_ = false;
    a->velocity_ = vec3(0);
}

void NavWorld::destination_changed(NavMeshAgent* a) {
    // Measured from the destination last sent, not the last one set, so small moves add up: in
    // steps of 0.1 the third one, at 0.3, triggers a new path.
    if (a->target_sent_ && glm::length(a->destination() - a->sent_destination_) > kReplanDistance)
        a->target_sent_ = false;
}

void NavWorld::send_target(NavMeshAgent* a) {
    const vec3 d = a->destination();
    const float pos[3] = {d.x, d.y, d.z};
    dtPolyRef ref = 0;
    float nearest[3];
    dtQueryFilter filter;
    mesh_->query()->findNearestPoly(pos, kSearch, &filter, &ref, nearest);
    // On failure target_sent_ stays false, so the next step tries again.
    if (!ref || !crowd_->requestMoveTarget(a->crowd_index_, ref, nearest)) return;
    a->target_sent_ = true;
    // Straight ground distance stands in until the crowd has planned a path and remaining_of can
    // measure it.
    a->remaining_ = flat_distance(d, to_vec(crowd_->getAgent(a->crowd_index_)->npos));
    a->sent_destination_ = d;
}

// Takes p as the ground point and re-enters the crowd there, dropping the old path and velocity.
// The object has moved even when the result is false.
bool NavWorld::warp(NavMeshAgent* a, const vec3& p) {
    unplace(a);
    a->transform().set_position(p + vec3(0, a->baseOffset, 0));
    place(a);
    return a->crowd_index_ >= 0;
}

void NavWorld::reset(NavMeshAgent* a) {
    if (crowd_ && a->crowd_index_ >= 0) {
        const float zero[3] = {0, 0, 0};
        // A velocity request replaces the crowd's move target, so the agent brakes but keeps its
        // slot. has_target_ is untouched; while it is set, step may send the destination again.
        crowd_->requestMoveVelocity(a->crowd_index_, zero);
    }
    a->target_sent_ = false;
    a->remaining_ = 0;
}

void NavWorld::late_frame() { step(time().delta()); }

void NavWorld::step(float dt) {
    if (!crowd_ || !(dt > 0)) return;
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r; });
    for (auto& r : agents_) {
        NavMeshAgent* a = r.get();
        if (a->crowd_index_ < 0) place(a);
        if (a->crowd_index_ < 0) continue;
        dtCrowdAgentParams params = params_of(*a);
        const float stop = std::max(a->stoppingDistance, 0.f);
        // Brakes in time to stand still at the stopping distance: no faster than the speed from
        // which the acceleration can still stop it in the room left.
        if (a->target_sent_ && params.maxAcceleration > 0)
            params.maxSpeed = std::min(params.maxSpeed,
                                       std::sqrt(2 * params.maxAcceleration * std::max(a->remaining_ - stop, 0.f)) + 0.1f);
        // With acceleration 8 and 1 unit of room the cap is sqrt(16) + 0.1 = 4.1. The extra 0.1
        // keeps the agent creeping on instead of stalling just short of its goal.
        crowd_->updateAgentParameters(a->crowd_index_, &params);
        if (!a->has_target_ || a->target_sent_) continue;
        // Standing within the stopping distance of a destination that hardly moved: stay.
        const float straight = flat_distance(a->destination(), to_vec(crowd_->getAgent(a->crowd_index_)->npos));
        a->remaining_ = straight;
        // The margin of half a radius keeps an arrived agent from setting off again after a slight
        // nudge: with a stopping distance of 1 and a radius of 0.5 it restarts only beyond 1.25.
        if (straight > stop + params.radius * 0.5f) send_target(a);
    }
    crowd_->update(dt, nullptr);
    for (auto& r : agents_) {
        NavMeshAgent* a = r.get();
        if (a->crowd_index_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowd_index_);
        a->velocity_ = to_vec(ag->vel);
        Transform& t = a->transform();
        t.set_position(to_vec(ag->npos) + vec3(0, a->baseOffset, 0));
        const vec3 flat(a->velocity_.x, 0, a->velocity_.z);
        // Below this speed the velocity gives no dependable heading, so the object keeps its
        // rotation.
        if (glm::length(flat) > 0.05f && a->angularSpeed > 0) {
            const quat want = look_rotation(flat);
            const quat now = t.rotation();
            // A quaternion and its negative are the same rotation, hence abs; the clamp keeps
            // rounding from pushing acos out of its domain.
            const float cosang = clamp(std::abs(glm::dot(now, want)), 0, 1);
            const float angle = glm::degrees(2 * std::acos(cosang));
            // At 120 degrees per second and dt 0.05 the agent may turn 6 degrees; if 30 are
            // needed, the share is 0.2.
            const float share = angle > 1e-3f ? std::min(1.f, a->angularSpeed * dt / angle) : 1.f;
            t.set_rotation(glm::slerp(now, want, share));
        }
        // While the path is still being planned the corners say nothing yet.
        if (!a->target_sent_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) continue;
        a->remaining_ = remaining_of(*ag);
        if (a->remaining_ <= std::max(a->stoppingDistance, 0.f) + 0.05f) {
            const float zero[3] = {0, 0, 0};
            crowd_->requestMoveVelocity(a->crowd_index_, zero);
            a->target_sent_ = false;
        }
    }
}

}  // namespace eng
