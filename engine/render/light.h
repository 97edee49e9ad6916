#pragma once
// Lights: one sun (directional, with cascaded shadows) and point lights for explosions and rockets.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

enum class LightType { Directional = 0, Point = 1 };

class Light final : public Component {
public:
    LightType lightType = LightType::Point;  // scene files: 0 directional, 1 point ("type" names the component)
    vec3 color{1, 1, 1};     // linear RGB
    float intensity = 1;     // multiplies colour; a sun of 1 to 3 lights a scene well
    float range = 10;        // point lights: world units where the light fades to nothing
    bool shadows = true;     // directional lights: casts the cascaded shadows

    // Direction the light travels (a directional light shines along its object's forward).
    vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<Light>& d);
};

}  // namespace eng
