/*
 * Works on finished height grids: a blur, a levelling of the centre and a conversion to 16 bits.
 * All three keep the row-by-row order that sample_ground produces, and the first two change the
 * grid in place.
 */
#include "layout.h"

#include <algorithm>
#include <cmath>

void smooth(std::vector<float>& heights, int passes) {
    std::vector<float> next(heights.size());
    // Clamped indices repeat the border cells, so the divisor stays 9; a corner cell counts itself
    // four times.
    auto at = [&](int i, int j) {
        i = std::clamp(i, 0, kSamples - 1);
        j = std::clamp(j, 0, kSamples - 1);
        return heights[size_t(j) * kSamples + size_t(i)];
    };
    for (int p = 0; p < passes; ++p) {
        for (int j = 0; j < kSamples; ++j) {
            for (int i = 0; i < kSamples; ++i) {
                float sum = 0;
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) sum += at(i + di, j + dj);
                next[size_t(j) * kSamples + size_t(i)] = sum / 9.0f;
            }
        }
        // Each pass reads only the previous pass's heights, never half-updated ones.
        heights.swap(next);
    }
}

void flatten_play_area(std::vector<float>& heights) {
    const float step = kExtent / float(kSamples - 1);
    for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
            float x = -kExtent / 2 + float(i) * step, z = -kExtent / 2 + float(j) * step;
            float r = std::hypot(x, z);
            float& h = heights[size_t(j) * kSamples + size_t(i)];
            if (r <= kPlayRadius) {
                h = kPlayHeight;
                continue;
            }
            // Halfway through the blend, at r = 82.5, t and natural are both 0.5, so ground at 20
            // becomes 15.
            float t = std::clamp((r - kPlayRadius) / (kBlendRadius - kPlayRadius), 0.0f, 1.0f);
            float natural = t * t * t * (t * (t * 6 - 15) + 10);   // no crease at either edge
            h = kPlayHeight + (h - kPlayHeight) * natural;
        }
    }
}

std::vector<uint16_t> quantise(const std::vector<float>& heights) {
    std::vector<uint16_t> out(heights.size());
    for (size_t i = 0; i < heights.size(); ++i) {
        // Heights outside 0..kTall are clamped, since they would wrap in 16 bits. The play height
        // of 10 gives 6553.5, stored as 6554.
        double v = std::clamp(double(heights[i]) / kTall, 0.0, 1.0) * 65535.0;
        out[i] = uint16_t(std::llround(v));
    }
    return out;
}
