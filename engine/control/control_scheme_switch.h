#pragma once
// Shows the level objects of the running control scheme and hides those of the other one
// (the desktop player or the touch player and its on-screen controls).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class Object;
template <class T>
class Describe;

class ControlSchemeSwitch final : public Component {
public:
    std::vector<Ref<Object>> desktop;  // active only with the desktop scheme
    std::vector<Ref<Object>> touch;    // active only with the touch scheme

    // Runs when the scene's objects are created, so the chosen ones start like any other.
    void Awake() override;
    static void describe(Describe<ControlSchemeSwitch>& d);
};

}  // namespace eng
