#pragma once
// Annual rings as seen on a sawn face.
#include "colour.h"

// Dark latewood band for a ring phase in [0, 1): wide light earlywood, then a sharp dark line.
inline float latewood(float phase) {
    float p = fract(phase);
    return smoothstep(0.6f, 0.9f, p) * (1.0f - smoothstep(0.93f, 1.0f, p));
}
