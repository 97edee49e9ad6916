#pragma once
// Keeps a navigation agent heading for a target object.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
template <class T>
class Describe;
class NavMeshAgent;
class Object;
}  // namespace eng

namespace game {

class NavTarget final : public eng::Component {
public:
    eng::Ref<eng::Object> target;  // what to follow

    void Start() override;
    void Update() override;

    static void describe(eng::Describe<NavTarget>& d);

private:
    eng::vec3 destination{0};              // where the agent is sent
    eng::Ref<eng::NavMeshAgent> agent;     // this object's navigation agent
};

}  // namespace game
