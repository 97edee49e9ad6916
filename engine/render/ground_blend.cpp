#include "engine/render/ground_blend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/terrain/terrain.h"

namespace eng {

namespace {

float smooth(float lo, float hi, float v) {
    const float t = std::clamp((v - lo) / (hi - lo), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

}  // namespace

GroundChange ground_change(const Terrain& t, int x, int z) {
    GroundChange c;
    const HeightmapRef& start = t.heightmap();
    const int w = t.resolution();
    if (!start || start->samples != w) return c;
    const float* now = t.data();
    const float* was = start->heights.data();
    const float tall = t.size().y;
    constexpr int r = Terrain::kLookReach;
    // The weight falls with the distance alone, so one dug sample spreads into a round patch.
    const float fade = 1.f / (static_cast<float>(r) + 0.5f);
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
            const float wgt = 1 - std::sqrt(static_cast<float>(i * i + j * j)) * fade;
            if (wgt <= 0) continue;
            const int sx = std::clamp(x + i, 0, w - 1), sz = std::clamp(z + j, 0, w - 1);
            const size_t k = static_cast<size_t>(sz) * static_cast<size_t>(w) + static_cast<size_t>(sx);
            const float d = (now[k] - was[k]) * tall;
            if (d < 0)
                c.dug = std::max(c.dug, -d * wgt);
            else
                c.raised = std::max(c.raised, d * wgt);
        }
    return c;
}

GroundBlend ground_blend(float up, const GroundChange& c) {
    GroundBlend b;
    const float steep = smooth(0.18f, 0.32f, 1 - up);
    // Earth thrown up shows less than earth dug out; a few centimetres already read as dirt.
    const float stirred = c.dug + 0.6f * c.raised;
    float dirt = smooth(0.015f, 0.18f, stirred);
    // The walls of a hollow are bare earth, not rock: steep stirred ground turns to dirt sooner.
    dirt = std::max(dirt, steep * smooth(0.f, 0.04f, stirred));
    b.dirt = dirt;
    b.rock = steep * (1 - dirt);
    b.grass = std::max(0.f, 1 - b.dirt - b.rock);
    b.scorch = smooth(0.04f, 0.45f, c.dug);
    return b;
}

GroundBlend ground_blend_at(const Terrain& t, int x, int z) {
    return ground_blend(t.normal_at(x, z).y, ground_change(t, x, z));
}

}  // namespace eng
