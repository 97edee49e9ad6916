#pragma once
// Distance helpers for drawing blocks, bricks and panels.
#include <algorithm>
#include <cmath>

// Distance from the border of a rounded rectangle centred at the origin with half sizes
// (hw, hh) and corner radius r: positive inside, negative outside, in the caller's units.
inline float rounded_rect_inside(float x, float y, float hw, float hh, float r) {
    float qx = std::fabs(x) - (hw - r), qy = std::fabs(y) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    return -outside;
}
