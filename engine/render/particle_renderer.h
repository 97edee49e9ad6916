#pragma once
// Draws the particles of the system on the same object as lit, soft, camera-facing quads.
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {

template <class T>
class Describe;
class ParticleSystem;

// How particle colours combine with what is behind them.
enum class ParticleBlend { Alpha = 0, Additive = 1 };

class ParticleRenderer final : public Component {
public:
    MaterialRef material;                   // main texture and colour tint; empty: a soft round dot
    ParticleBlend blend = ParticleBlend::Alpha;
    bool lit = true;                        // sun, sky and point lights shade it (smoke, dust)
    float softness = 0.6f;                  // world units over which quads fade into geometry
    int flipbookColumns = 1;                // the texture holds columns x rows frames, played
    int flipbookRows = 1;                   //   once over each particle's life (1 x 1: a still)
    float spin = 0;                         // most radians per second a quad turns; each starts at its own angle

    // The system on the same object whose particles are drawn; nullptr when there is none.
    ParticleSystem* system() const;

    void OnEnable() override;
    void OnDisable() override;
    static void describe(Describe<ParticleRenderer>& d);
};

}  // namespace eng
