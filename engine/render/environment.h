#pragma once
// The scene's sky, ambient light and fog; scenes without one get the defaults.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

template <class T>
class Describe;

class Environment final : public Component {
public:
    vec3 skyZenith{0.12f, 0.28f, 0.66f};   // linear RGB straight up
    vec3 skyHorizon{0.58f, 0.70f, 0.86f};  // linear RGB at the horizon
    vec3 groundColor{0.33f, 0.30f, 0.26f}; // linear RGB of light bounced off the ground
    float ambientIntensity = 1;            // scales the sky and ground light on surfaces
    float fogDensity = 0.0022f;            // per world unit; 0 turns fog off
    float fogHeightFalloff = 0.03f;        // fog thins with height, per world unit
    float exposure = 1;                    // scales the image before tone mapping
    float sunSize = 1;                     // size of the sun disc in the sky (1: natural)
    float cloudCover = 0;                  // share of the sky under cloud, 0..1 (0: clear)

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<Environment>& d);
};

}  // namespace eng
