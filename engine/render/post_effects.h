#pragma once
// Screen effects, each drawn while its object is active and the component enabled.
#include "engine/core/component.h"

namespace eng {

template <class T>
class Describe;

// Screen-space ambient occlusion: darkens creases and contact points.
class AmbientOcclusion final : public Component {
public:
    float intensity = 1;     // 0 none .. 2 strong
    float radius = 0.6f;     // world units sampled around each point

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<AmbientOcclusion>& d);
};

// Darkens the screen's corners.
class Vignette final : public Component {
public:
    float intensity = 0.35f;   // darkening at the corners, 0..1
    float smoothness = 0.45f;  // width of the fade, 0..1

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<Vignette>& d);
};

}  // namespace eng
