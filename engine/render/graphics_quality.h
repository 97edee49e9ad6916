#pragma once
// Lets a scene file or a script pick the renderer's quality level ("call /X GraphicsQuality.set_level 0").
#include "engine/core/component.h"

namespace eng {

template <class T>
class Describe;

class GraphicsQuality final : public Component {
public:
    int level = -1;  // made current when the component is created; -1 keeps the current level

    // Makes quality level `index` (0..6) current at once.
    void set_level(int index);

    void Awake() override;
    static void describe(Describe<GraphicsQuality>& d);
};

}  // namespace eng
