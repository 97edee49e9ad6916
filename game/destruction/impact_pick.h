#pragma once
// How a hit sounds from how fast the two sides met: not at all, a light knock or a heavy crash,
// and how loud as a share of the effects volume.
namespace game {

struct ImpactPick {
    bool sounds = false;   // false: too soft to hear
    bool heavy = false;    // the heavy clip (crash, shatter) instead of the light one
    float gain = 0;        // 0..1, times the effects volume
};

// `quiet` is the slowest audible hit, `loud` the speed from which a hit is at full volume and
// from whose half on it is heavy (metres per second; quiet < loud).
ImpactPick pick_impact(float speed, float quiet, float loud);

}  // namespace game
