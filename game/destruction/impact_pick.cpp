#include "game/destruction/impact_pick.h"

#include <algorithm>
#include <cmath>

namespace game {

ImpactPick pick_impact(float speed, float quiet, float loud) {
    ImpactPick p;
    if (!std::isfinite(speed) || speed < quiet || !(loud > quiet)) return p;
    p.sounds = true;
    const float t = std::min((speed - quiet) / (loud - quiet), 1.f);
    // Loudness follows the square root of the speed share: soft hits stay audible in a collapse.
    p.gain = 0.2f + 0.8f * std::sqrt(t);
    p.heavy = speed >= 0.5f * (quiet + loud);
    return p;
}

}  // namespace game
