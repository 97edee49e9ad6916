#pragma once
// The area of a level whose static geometry becomes the navigation mesh, built when the scene starts.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"

namespace eng {

template <class T>
class Describe;

class NavMeshSurface final : public Component {
public:
    vec3 center{0};                // centre of the build box, relative to the object's position
    vec3 size{100, 40, 100};       // full size of the build box, world units
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.5f;
    float agentMaxSlope = 45;      // degrees

    void Start() override;
    // Builds the mesh again from the scene as it is now; false (with a logged reason) on failure.
    bool build();
    void BuildNavMesh() { build(); }
    NavBuildSettings build_settings() const;

    static void describe(Describe<NavMeshSurface>& d);
};

}  // namespace eng
