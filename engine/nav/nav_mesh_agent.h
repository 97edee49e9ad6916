#pragma once
// An agent that walks the scene's navigation mesh towards a destination.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;            // top speed, world units per game second
    float angularSpeed = 360;      // turn rate towards the walking direction, degrees per game second
    float acceleration = 8;        // world units per game second squared
    float stoppingDistance = 0;    // stops this far (path length) before the destination
    float radius = 0.5f;           // kept from other agents, world units
    float height = 1;              // world units
    float baseOffset = 0;          // the object's height above the mesh surface

    NavMeshAgent() = default;
    // Settings only: the copy has no place in the crowd until it is enabled itself.
    NavMeshAgent(const NavMeshAgent& other);

    // Where it walks to; the point is snapped to the mesh when the agent is on one.
    const vec3& destination() const { return destination_; }
    void set_destination(const vec3& d);
    // Same, telling whether a mesh point near `d` was found.
    bool SetDestination(const vec3& d);
    // Stops at once and forgets the destination.
    void ResetPath();
    // Moves to the mesh point nearest `p` without walking.
    bool Warp(const vec3& p);

    // Whether the agent stands on a navigation mesh (false before one is built).
    bool isOnNavMesh() const { return crowd_index_ >= 0; }
    bool hasPath() const { return has_target_; }
    // Length of the walk still ahead (straight distance while the path is being planned).
    float remainingDistance() const { return remaining_; }
    // World units per game second.
    vec3 velocity() const { return velocity_; }

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<NavMeshAgent>& d);

private:
    friend class NavWorld;
    vec3 destination_{0};
    int crowd_index_ = -1;        // place in the nav world's crowd, -1 when off the mesh
    bool has_target_ = false;
    bool target_sent_ = false;    // the crowd walks to the current destination
    float remaining_ = 0;
    vec3 velocity_{0};
    vec3 sent_destination_{0};
};

}  // namespace eng
