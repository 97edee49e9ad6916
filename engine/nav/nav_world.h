#pragma once
// The scene's navigation: its mesh and the crowd of agents walking on it.
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace eng {

class NavMeshAgent;

class NavWorld final : public SceneSystem {
public:
    static NavWorld& of(Scene& scene);
    NavWorld();
    ~NavWorld() override;

    // Takes the mesh; every enabled agent is placed on it (agents of an older mesh move over).
    void set_mesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* mesh() const { return mesh_.get(); }

    void add_agent(NavMeshAgent* a);
    void remove_agent(NavMeshAgent* a);
    // The agent's new destination reaches the crowd at the next step.
    void destination_changed(NavMeshAgent* a);
    bool warp(NavMeshAgent* a, const vec3& p);
    void reset(NavMeshAgent* a);

    // Walks the agents by this frame's game time and moves their objects.
    void late_frame() override;
    // Walks the agents by `dt` game seconds.
    void step(float dt);

private:
    void place(NavMeshAgent* a);
    void unplace(NavMeshAgent* a);
    void send_target(NavMeshAgent* a);

    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Ref<NavMeshAgent>> agents_;
};

}  // namespace eng
